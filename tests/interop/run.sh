#!/usr/bin/env bash
# Interop check: every IGES file given (by default the real samples and the project's own test
# files) is copied with `kiges copy`, and occt_read_check.cpp, built here against Open CASCADE's
# packaged headers and libraries only (Debian's libocct-*-dev), reads the original and the copy
# with Open CASCADE's IGES reader, an independent implementation, and compares the entities
# loaded by type, the faces, edges and shells of the transferred shapes and their bounding
# boxes. Differences the read makes on purpose are named, with their reasons, in
# differences.txt beside this script. Then `kiges faces` builds the faces of each original and
# occt_face_check.cpp compares them with the faces Open CASCADE transfers from the same
# entities (faces and loops in number, edges compared); face_differences.txt names the faces
# whose counts may differ. Last `kiges bodies` builds the bodies of each original and
# occt_body_check.cpp compares every solid body with the shape Open CASCADE transfers from the
# same 186 (solids, shells, faces, edges and vertices); body_differences.txt names the solids
# whose counts may differ. Last the host's read walk of every sample (tests/test_host_reader.cpp
# writes its counts) is compared per file with Open CASCADE's transfer of all roots
# (walk_differences.txt names the files that may differ). Last every sample converted in each
# solid mode by the test suite is checked with Open CASCADE (occt_convert_check.cpp).
#
#   tests/interop/run.sh [BUILD] [FILE...]
#
# BUILD is the build folder (default: build; the driver must be built there). Without FILEs the
# check takes ../shared/samples/*.{igs,iges,IGS} (not large/), tests/data/**/*.igs and the
# model-placement fixtures that the test program writes.
#
# Exit status: 0 every file passed, 1 a file failed or the check could not be built or run,
# 77 skipped (the package cannot be installed, or there is no file to check), with a line
# "interop: SKIPPED: ..." saying why.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$ROOT/build
if [ $# -gt 0 ] && [ -d "$1" ]; then
    BUILD=$(cd "$1" && pwd)
    shift
fi
WORK=$BUILD/interop
SKIPPED=77

skip() {
    echo "interop: SKIPPED: $*"
    exit "$SKIPPED"
}

OCCT_INCLUDE=/usr/include/opencascade
OCCT_LIBS=(-lTKIGES -lTKXSBase -lTKTopAlgo -lTKBRep -lTKG3d -lTKMath -lTKernel)

have_occt() {
    [ -f "$OCCT_INCLUDE/IGESControl_Reader.hxx" ] && [ -f "$OCCT_INCLUDE/BRepBndLib.hxx" ] &&
        printf 'int main() { return 0; }\n' | g++ -x c++ - -o /dev/null "${OCCT_LIBS[@]}" 2>/dev/null
}

install_occt() {
    command -v apt-get >/dev/null 2>&1 || return 1
    local packages=(libocct-data-exchange-dev libocct-foundation-dev libocct-modeling-data-dev
        libocct-modeling-algorithms-dev)
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq "${packages[@]}" </dev/null >"$WORK/apt.log" 2>&1 && return 0
    apt-get update -qq </dev/null >>"$WORK/apt.log" 2>&1 || true
    apt-get install -y -qq "${packages[@]}" </dev/null >>"$WORK/apt.log" 2>&1
}

KIGES=$BUILD/driver/kiges
if [ ! -x "$KIGES" ]; then
    echo "interop: the driver is not built in $BUILD" >&2
    exit 1
fi

FILES=("$@")
if [ ${#FILES[@]} -eq 0 ]; then
    shopt -s nullglob
    FILES=("$ROOT"/../shared/samples/*.igs "$ROOT"/../shared/samples/*.iges
        "$ROOT"/../shared/samples/*.IGS)
    shopt -u nullglob
    while IFS= read -r -d '' f; do FILES+=("$f"); done \
        < <(find "$ROOT/tests/data" -name '*.igs' -type f -print0 | sort -z)
fi
if [ ${#FILES[@]} -eq 0 ]; then
    skip "no IGES file to check"
fi

rm -rf "$WORK"
mkdir -p "$WORK/copies" "$WORK/logs" "$WORK/fixtures"

# The model-placement fixtures of the test suite, written by the test program, join the default
# files (nested transformations, converted copious data, bounded planes, trimmed surfaces,
# instances and solids with matrices).
if [ $# -eq 0 ] && [ -x "$BUILD/tests/kiges_tests" ]; then
    KIGES_FIXTURE_DIR="$WORK/fixtures" "$BUILD/tests/kiges_tests" \
        --gtest_filter='ModelPlacementFixtures.*' >"$WORK/logs/fixtures.out" 2>&1 ||
        { cat "$WORK/logs/fixtures.out"; echo "interop: the fixtures could not be written" >&2; exit 1; }
    while IFS= read -r -d '' f; do FILES+=("$f"); done \
        < <(find "$WORK/fixtures" -name '*.igs' -type f -print0 | sort -z)
fi

if ! have_occt; then
    echo "interop: installing Open CASCADE (libocct-data-exchange-dev, libocct-modeling-algorithms-dev)"
    if ! install_occt || ! have_occt; then
        tail -n 5 "$WORK/apt.log" 2>/dev/null || true
        skip "Open CASCADE's IGES reader (libocct-data-exchange-dev) cannot be installed"
    fi
fi

echo "interop: building the Open CASCADE comparison"
g++ -std=c++17 -O1 -Wall -Wextra -Werror -isystem "$OCCT_INCLUDE" \
    "$ROOT/tests/interop/occt_read_check.cpp" -o "$WORK/occt_read_check" "${OCCT_LIBS[@]}"

# Each file is copied under a numbered name (files of two folders may share a name); a copy
# that kiges could not write is passed as "-". Status 3 (the read met errors) still wrote. The
# faces `kiges faces` builds from each original are kept beside, for the face comparison.
echo "interop: copying ${#FILES[@]} files with kiges copy and building their faces"
mkdir -p "$WORK/faces"
PAIRS=()
FACE_ARGS=()
faces_status=0
n=0
for f in "${FILES[@]}"; do
    n=$((n + 1))
    name=$(basename "$f")
    copy="$WORK/copies/$n-${name%.*}.igs"
    status=0
    (cd "$WORK/logs" && "$KIGES" copy --log "$n-$name.log" "$f" "$copy") \
        >"$WORK/logs/$n-$name.out" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
        echo "interop: note: kiges copy $name ended with status $status (see $WORK/logs/$n-$name.out)"
        copy=-
    fi
    PAIRS+=("$f" "$copy")
    report="$WORK/faces/$n-${name%.*}.faces"
    status=0
    (cd "$WORK/logs" && "$KIGES" faces --log "$n-$name.faces.log" "$f") >"$report" 2>"$report.err" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
        echo "interop: kiges faces $name ended with status $status (see $report.err)" >&2
        faces_status=1
    else
        FACE_ARGS+=("$f" "$report")
    fi
done

copy_status=0
"$WORK/occt_read_check" --differences "$ROOT/tests/interop/differences.txt" "${PAIRS[@]}" || copy_status=$?

# The faces `kiges faces` built from each file against the faces Open CASCADE transfers from
# the same entities: faces and loops must agree in number, edges are compared.
echo "interop: comparing the faces of ${#FILES[@]} files with Open CASCADE's"
g++ -std=c++17 -O1 -Wall -Wextra -Werror -isystem "$OCCT_INCLUDE" \
    "$ROOT/tests/interop/occt_face_check.cpp" -o "$WORK/occt_face_check" "${OCCT_LIBS[@]}"
if [ ${#FACE_ARGS[@]} -gt 0 ]; then
    "$WORK/occt_face_check" --differences "$ROOT/tests/interop/face_differences.txt" "${FACE_ARGS[@]}" ||
        faces_status=$?
fi
# The solid bodies `kiges bodies` built from each file against the shapes Open CASCADE transfers
# from the same 186 entities: lumps, shells, faces, edges and vertices must agree in number.
echo "interop: comparing the solid bodies of ${#FILES[@]} files with Open CASCADE's"
g++ -std=c++17 -O1 -Wall -Wextra -Werror -isystem "$OCCT_INCLUDE" \
    "$ROOT/tests/interop/occt_body_check.cpp" -o "$WORK/occt_body_check" "${OCCT_LIBS[@]}"
mkdir -p "$WORK/bodies"
BODY_ARGS=()
bodies_status=0
n=0
for f in "${FILES[@]}"; do
    n=$((n + 1))
    name=$(basename "$f")
    report="$WORK/bodies/$n-${name%.*}.bodies"
    status=0
    (cd "$WORK/logs" && "$KIGES" bodies --log "$n-$name.bodies.log" "$f") >"$report" 2>"$report.err" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
        echo "interop: kiges bodies $name ended with status $status (see $report.err)" >&2
        bodies_status=1
    else
        BODY_ARGS+=("$f" "$report")
    fi
done
if [ ${#BODY_ARGS[@]} -gt 0 ]; then
    "$WORK/occt_body_check" --differences "$ROOT/tests/interop/body_differences.txt" "${BODY_ARGS[@]}" ||
        bodies_status=$?
fi
# The host's read walk of every sample (the test suite writes its counts beside, one file per
# sample) against Open CASCADE's transfer of every root of the file: solids, shells, faces and
# edges per file; walk_differences.txt names the files that may differ, with the reason.
walks_status=0
if [ $# -eq 0 ] && [ -x "$BUILD/tests/kiges_tests" ]; then
    echo "interop: comparing the host's read walk of every sample with Open CASCADE's transfer"
    mkdir -p "$WORK/walks"
    KIGES_WALK_DIR="$WORK/walks" "$BUILD/tests/kiges_tests" \
        --gtest_filter='HostReadDriverSamples.*' >"$WORK/logs/walks.out" 2>&1 ||
        { cat "$WORK/logs/walks.out"; echo "interop: the walks could not be written" >&2; walks_status=1; }
    WALK_ARGS=()
    for f in "$ROOT"/../shared/samples/*.igs "$ROOT"/../shared/samples/*.iges "$ROOT"/../shared/samples/*.IGS \
        "$ROOT"/../shared/samples/large/*.igs; do
        [ -f "$f" ] && [ -f "$WORK/walks/$(basename "$f").walk" ] && WALK_ARGS+=("$f" "$WORK/walks/$(basename "$f").walk")
    done
    if [ "$walks_status" -eq 0 ] && [ ${#WALK_ARGS[@]} -gt 0 ]; then
        "$WORK/occt_body_check" --walk --differences "$ROOT/tests/interop/walk_differences.txt" "${WALK_ARGS[@]}" ||
            walks_status=$?
    fi
fi
# The whole conversion of every sample in each solid mode (the test suite's SampleConvert cases
# keep each written file and the counts of the first read): Open CASCADE reads every written
# file, its shapes pass its validity check, and its faces are as many as our first read's
# (convert_differences.txt names the written files that may differ, with the number of their
# shapes Open CASCADE finds invalid).
converts_status=0
if [ $# -eq 0 ] && [ -x "$BUILD/tests/kiges_tests" ]; then
    echo "interop: checking the files the whole conversion writes with Open CASCADE"
    g++ -std=c++17 -O1 -Wall -Wextra -Werror -isystem "$OCCT_INCLUDE" \
        "$ROOT/tests/interop/occt_convert_check.cpp" -o "$WORK/occt_convert_check" "${OCCT_LIBS[@]}"
    mkdir -p "$WORK/converts"
    KIGES_CONVERT_DIR="$WORK/converts" "$BUILD/tests/kiges_tests" \
        --gtest_filter='Samples/SampleConvert.*' >"$WORK/logs/converts.out" 2>&1 ||
        { tail -n 40 "$WORK/logs/converts.out"; echo "interop: the conversions could not be written" >&2; converts_status=1; }
    CONVERT_ARGS=()
    for f in "$WORK"/converts/*.igs; do
        [ -f "$f" ] && [ -f "${f%.igs}.counts" ] && CONVERT_ARGS+=("$f" "${f%.igs}.counts")
    done
    if [ "$converts_status" -eq 0 ] && [ ${#CONVERT_ARGS[@]} -gt 0 ]; then
        "$WORK/occt_convert_check" --differences "$ROOT/tests/interop/convert_differences.txt" "${CONVERT_ARGS[@]}" ||
            converts_status=$?
    fi
fi
[ "$copy_status" -eq 0 ] && [ "$faces_status" -eq 0 ] && [ "$bodies_status" -eq 0 ] && [ "$walks_status" -eq 0 ] &&
    [ "$converts_status" -eq 0 ]
