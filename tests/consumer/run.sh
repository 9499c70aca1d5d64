#!/usr/bin/env bash
# Consumer check: installs a build into a temporary prefix, checks what was installed, then
# builds the consumer project of this folder against it, once with find_package(kiges) and
# once with pkg-config, runs each on tests/data/Cube_10x10.igs and compares its output with
# expected.txt; the file each one writes is read back to the same roots (their directory-entry
# numbers aside, since the writer puts what a root references before it). The C++ quick start
# of README.md is built with pkg-config on the command line and run too.
#
#   tests/consumer/run.sh [build folder]     (default: build)
#
# Exit status: 0 passed, 1 failed (with a line "consumer: ..." saying what).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/prefix
SAMPLE=$ROOT/tests/data/Cube_10x10.igs

fail() {
    echo "consumer: $*" >&2
    exit 1
}

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || {
    cat "$WORK/install.log"
    fail "cmake --install failed"
}

# The layout a user relies on.
LIB=$(find "$PREFIX" -name 'libkiges.so' | head -n 1)
[ -n "$LIB" ] || fail "no libkiges.so installed"
LIBDIR=$(dirname "$LIB")
SONAME=$(objdump -p "$LIB" | awk '$1 == "SONAME" {print $2}')
[ -n "$SONAME" ] && [ -e "$LIBDIR/$SONAME" ] || fail "libkiges.so has no SONAME file (SONAME '$SONAME')"
for file in include/kiges/iges_api_read.h include/kiges/ZEMODynamicArray.h \
    "${LIBDIR#"$PREFIX"/}/cmake/kiges/kigesConfig.cmake" \
    "${LIBDIR#"$PREFIX"/}/cmake/kiges/kigesConfigVersion.cmake" \
    "${LIBDIR#"$PREFIX"/}/pkgconfig/kiges.pc"; do
    [ -f "$PREFIX/$file" ] || fail "$file is not installed"
done
[ ! -e "$PREFIX/include/kiges/iges_abort_testing.h" ] || fail "a test-only header is installed"
"$PREFIX/bin/kiges" --help >/dev/null || fail "the installed driver does not run"
echo "consumer: installed $SONAME, headers, CMake package and kiges.pc in a temporary prefix"

# Warnings in the installed headers are the user's warnings too.
export CXXFLAGS="-Wall -Wextra -Werror"
export PKG_CONFIG_PATH=$LIBDIR/pkgconfig
run_consumer() {
    local mode=$1 out=$WORK/$1
    shift
    cmake -S "$ROOT/tests/consumer" -B "$out" -DCMAKE_PREFIX_PATH="$PREFIX" "$@" \
        >"$out.configure.log" 2>&1 || {
        cat "$out.configure.log"
        fail "the consumer does not configure with $mode"
    }
    cmake --build "$out" >"$out.build.log" 2>&1 || {
        cat "$out.build.log"
        fail "the consumer does not build with $mode"
    }
    # Run from an empty folder: nothing may be left in the current folder but the written file.
    mkdir "$out/run"
    (cd "$out/run" && "$out/list_roots" "$SAMPLE" copy.igs) >"$out/output.txt" 2>"$out/errors.txt" ||
        fail "the consumer built with $mode failed: $(cat "$out/errors.txt")"
    diff -u "$ROOT/tests/consumer/expected.txt" "$out/output.txt" ||
        fail "the consumer built with $mode printed other roots"
    (cd "$out/run" && "$out/list_roots" copy.igs again.igs) >"$out/again.txt" 2>>"$out/errors.txt" ||
        fail "the file written by the consumer built with $mode cannot be read back"
    diff -u <(sed 's/^DE [0-9]*: //' "$ROOT/tests/consumer/expected.txt") \
        <(sed 's/^DE [0-9]*: //' "$out/again.txt") ||
        fail "the file written by the consumer built with $mode reads back with other roots"
    [ "$(ls "$out/run")" = "$(printf 'again.igs\ncopy.igs')" ] ||
        fail "the consumer left other files: $(ls "$out/run" | tr '\n' ' ')"
    echo "consumer: built with $mode, read and wrote $(basename "$SAMPLE") as expected"
}
run_consumer "find_package"
run_consumer "pkg-config" -DUSE_PKG_CONFIG=ON

# The quick start of README.md, built with the command line it gives, and run on the sample.
sed -n '/^```cpp$/,/^```$/p' "$ROOT/README.md" | sed '1d;$d' >"$WORK/quickstart.cpp"
[ -s "$WORK/quickstart.cpp" ] || fail "README.md has no C++ quick start"
# shellcheck disable=SC2046,SC2086
c++ -std=c++17 $CXXFLAGS "$WORK/quickstart.cpp" -o "$WORK/quickstart" $(pkg-config --cflags --libs kiges) \
    -Wl,-rpath,"$LIBDIR" || fail "the quick start of README.md does not build"
mkdir "$WORK/quickstart-run"
cp "$SAMPLE" "$WORK/quickstart-run/part.igs"
(cd "$WORK/quickstart-run" && "$WORK/quickstart") >"$WORK/quickstart.txt" ||
    fail "the quick start of README.md failed on $(basename "$SAMPLE")"
[ -s "$WORK/quickstart-run/copy.igs" ] || fail "the quick start of README.md wrote no copy.igs"
echo "consumer: the quick start of README.md builds with pkg-config and copies $(basename "$SAMPLE")"
