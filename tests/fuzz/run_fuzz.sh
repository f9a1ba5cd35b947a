#!/bin/sh
# Builds the BMP decoder's libFuzzer target, dib_fuzzer (tests/fuzz/CMakeLists.txt), with Clang in
# a build folder of its own (ENVMAP_FUZZ=ON: AddressSanitizer and UndefinedBehaviorSanitizer)
# and fuzzes it for a bounded time, seeded with the BMP Suite
# beside the project (read where it lies) and the kept regression inputs.
# Exit status: 0 when nothing was found, non-zero on a crash, a leak, a huge allocation or a
# build failure. Inputs that broke the decoder land in BUILD/artifacts/.
#
#   tests/fuzz/run_fuzz.sh [SECONDS]        (default 45)
# Environment: FUZZ_BUILD_DIR (default build-fuzz in the project), ENVMAP_BMPSUITE_DIR,
# CXX_FUZZ (default clang++-14).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-45}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
suite=${ENVMAP_BMPSUITE_DIR:-$root/../shared/bmpsuite}
cxx=${CXX_FUZZ:-clang++-14}

mkdir -p "$build/corpus" "$build/artifacts"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug -DENVMAP_FUZZ=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target dib_fuzzer -j"${ENVMAP_JOBS:-4}"

# New inputs go to the first folder only; the seed folders are just read.
set -- "$build/corpus" "$root/tests/fuzz/regressions"
if [ -d "$suite/g" ]; then
    suite=$(cd "$suite" && pwd)
    for folder in g q b x; do
        if [ -d "$suite/$folder" ]; then
            set -- "$@" "$suite/$folder"
        fi
    done
else
    echo "run_fuzz.sh: no BMP Suite at $suite; seeding with the regression inputs only" >&2
fi

# A single allocation above 256 MB counts as a failure: no input of this size may get one.
exec "$build/tests/fuzz/dib_fuzzer" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=256 \
    -max_len=70000 -print_final_stats=1 -dict="$root/tests/fuzz/dib.dict" \
    -artifact_prefix="$build/artifacts/" "$@"
