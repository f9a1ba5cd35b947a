#!/usr/bin/env bash
# Builds everything and runs every test: the unit and rendering tests in a normal build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer (with leak detection), the
# end-to-end tests of the three programs, the Windows build of them under Wine, and a short fuzz
# run of the image loader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# ENVMAP_JOBS: how many builds and tests run at once (all cores by default).
jobs=${ENVMAP_JOBS:-$(nproc)}

"$root/tools/install_deps.sh" --tests

build() { # folder, cmake options...
    local folder=$1
    shift
    cmake -S "$root" -B "$root/$folder" "$@" >/dev/null
    cmake --build "$root/$folder" -j"$jobs"
}
# The settings are given every time: a folder that the run command configured before keeps
# BUILD_TESTING=OFF in its cache, and would otherwise build and run no test at all.
# The Windows programs first (build-windows/): the normal build's end-to-end tests run them
# under Wine beside the Linux ones.
ENVMAP_JOBS=$jobs "$root/tools/build_windows.sh"
# The Debian package (build-deb/): the normal build's tests install it in a clean Debian root
# made for them (they say so and skip where the machine cannot make one) and run lintian on it.
ENVMAP_JOBS=$jobs "$root/tools/package_deb.sh"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENVMAP_SANITIZE=OFF -DBUILD_TESTING=ON \
    -DENVMAP_WINDOWS_BUILD="$root/build-windows" -DENVMAP_PACKAGE_BUILD="$root/build-deb"
build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DENVMAP_SANITIZE=ON -DBUILD_TESTING=ON

# Tests that draw need a display: one private Xvfb for each ctest run. The end-to-end tests
# start their own X servers.
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

# Each ctest run writes a JUnit file, from which the closing lines are made; a run that finds
# no test fails.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
tests() { # folder, name of the run, ctest options...
    local folder=$1 name=$2
    shift 2
    xvfb ctest --test-dir "$root/$folder" --output-on-failure -j"$jobs" --no-tests=error \
        --output-junit "$results/$name.xml" "$@"
}

echo "== tests (normal build)"
tests build normal

echo "== tests (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer)"
# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 takes a dynamic TLS block whose
# address lies 16 bytes past a page start for one with glibc 2.19's header, and records the
# two words before it as a memory range; LeakSanitizer's thread then dies reading that range
# ("Tracer caught signal 11"). The GL driver's and LLVM's TLS blocks are malloc'ed, so this
# struck one run in a few. Without the interception the blocks are still scanned, as heap
# blocks reached from each thread's TLS.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    tests build-sanitize sanitize -LE e2e

if [[ -x "$root/tests/fuzz/run_fuzz.sh" ]]; then
    echo "== fuzzing the image loader"
    "$root/tests/fuzz/run_fuzz.sh"
fi
echo "== the test command took $SECONDS s"
python3 "$root/tools/test_summary.py" "$results"/*.xml
