#!/usr/bin/env bash
# Interop check: the files our writer produces are read by an independent IGES reader, the one
# of Open CASCADE (Debian's libocct-data-exchange-dev). The sample round trip of the test suite
# keeps its first rewrite of every sample (KIGES_INTEROP_OUT), and occt_read_check.cpp, built
# here against the packaged headers and libraries only, reads each of them and compares the
# entity types it loads with the directory entries we wrote.
#
#   tests/interop/run.sh [build folder]     (default: build; the test suite must be built there)
#
# Exit status: 0 every file passed, 1 a file failed or the check could not be built or run,
# 77 skipped (the package cannot be installed, or there are no samples to write), with a line
# "interop: SKIPPED: ..." saying why.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/interop
SKIPPED=77

skip() {
    echo "interop: SKIPPED: $*"
    exit "$SKIPPED"
}

OCCT_INCLUDE=/usr/include/opencascade
OCCT_LIBS=(-lTKIGES -lTKXSBase -lTKernel)

have_occt() {
    [ -f "$OCCT_INCLUDE/IGESControl_Reader.hxx" ] &&
        printf 'int main() { return 0; }\n' | g++ -x c++ - -o /dev/null "${OCCT_LIBS[@]}" 2>/dev/null
}

install_occt() {
    command -v apt-get >/dev/null 2>&1 || return 1
    local packages=(libocct-data-exchange-dev libocct-foundation-dev libocct-modeling-data-dev)
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq "${packages[@]}" </dev/null >"$WORK/apt.log" 2>&1 && return 0
    apt-get update -qq </dev/null >>"$WORK/apt.log" 2>&1 || true
    apt-get install -y -qq "${packages[@]}" </dev/null >>"$WORK/apt.log" 2>&1
}

TESTS=$BUILD/tests/kiges_tests
if [ ! -x "$TESTS" ]; then
    echo "interop: the test suite is not built in $BUILD" >&2
    exit 1
fi
if [ ! -d "$ROOT/../shared/samples" ]; then
    skip "no samples folder at $ROOT/../shared/samples"
fi

rm -rf "$WORK"
mkdir -p "$WORK/files"

if ! have_occt; then
    echo "interop: installing Open CASCADE (libocct-data-exchange-dev)"
    if ! install_occt || ! have_occt; then
        tail -n 5 "$WORK/apt.log" 2>/dev/null || true
        skip "Open CASCADE's IGES reader (libocct-data-exchange-dev) cannot be installed"
    fi
fi

echo "interop: building the Open CASCADE reader check"
g++ -std=c++17 -O1 -Wall -Wextra -Werror -isystem "$OCCT_INCLUDE" \
    "$ROOT/tests/interop/occt_read_check.cpp" -o "$WORK/occt_read_check" "${OCCT_LIBS[@]}"

# The round trip's own checks are the test suite's business; here only the files it keeps count.
echo "interop: writing the samples again (sample round trip)"
if ! KIGES_INTEROP_OUT="$WORK/files" "$TESTS" --gtest_filter='Samples/SampleRoundTrip.*' \
        >"$WORK/roundtrip.log" 2>&1; then
    echo "interop: note: the sample round trip reported failures (log: $WORK/roundtrip.log)"
fi
if ! ls "$WORK/files" | grep -q '\.igs$'; then
    skip "the sample round trip wrote no file (no sample gave a root)"
fi

"$WORK/occt_read_check" "$WORK/files"
