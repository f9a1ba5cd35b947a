#!/usr/bin/env bash
# Builds everything and runs every test: the unit and rendering tests in a normal build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer (with leak detection), the
# end-to-end tests of the three programs, the Windows build of them under Wine, the arm64 build
# under qemu, and a short fuzz run of the image loader.
# Every part runs whatever became of the ones before it; the end says which parts and which
# tests failed, with the totals, and the exit status is non-zero if any did.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# ENVMAP_JOBS: how many builds and tests run at once (all cores by default).
jobs=${ENVMAP_JOBS:-$(nproc)}

# Without the packages nothing else can run.
"$root/tools/install_deps.sh" --tests || exit

# Each part's status goes to $results/parts, and each ctest run writes a JUnit file beside it,
# from which the closing lines are made (tools/test_summary.py).
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
part() { # name, command...: runs one part and keeps its status
    local name=$1 status
    shift
    echo "== $name"
    "$@"
    status=$?
    printf '%s\t%s\n' "$status" "$name" >>"$results/parts"
    return "$status"
}

build() { # folder, cmake options...
    local folder=$1
    shift
    cmake -S "$root" -B "$root/$folder" "$@" >/dev/null &&
        cmake --build "$root/$folder" -j"$jobs"
}
# The settings are given every time: a folder that the run command configured before keeps
# BUILD_TESTING=OFF in its cache, and would otherwise build and run no test at all.
# The Windows programs first (build-windows/): the normal build's end-to-end tests run them
# under Wine beside the Linux ones.
# (If it fails, the end-to-end tests of the Windows programs fail, and say so.)
part "Windows build" env ENVMAP_JOBS="$jobs" "$root/tools/build_windows.sh"
# The Debian packages and their source package (build-deb/): the normal build's tests install
# them in a clean Debian root made for them, run their autopkgtest in another and build the
# source package twice in a third, comparing the packages (they say so and skip where the
# machine cannot make a root), and run lintian on them.
part "Debian package" env ENVMAP_JOBS="$jobs" "$root/tools/package_deb.sh"
# The arm64 package (build-arm64/), cross-built from that source package in a clean root of its
# own while the builds below run: the normal build's end-to-end tests run its programs under
# qemu. Its output is shown when it has ended, before the tests.
part "arm64 package" env ENVMAP_JOBS="$jobs" "$root/tools/build_arm64.sh" \
    >"$results/arm64.log" 2>&1 &
arm64_part=$!
part "normal build" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENVMAP_SANITIZE=OFF \
    -DBUILD_TESTING=ON -DENVMAP_WINDOWS_BUILD="$root/build-windows" \
    -DENVMAP_PACKAGE_BUILD="$root/build-deb" -DENVMAP_ARM64_BUILD="$root/build-arm64"
normal_built=$?
part "sanitizer build" build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DENVMAP_SANITIZE=ON \
    -DBUILD_TESTING=ON
sanitize_built=$?
wait "$arm64_part"
cat "$results/arm64.log"

# Tests that draw need a display: one private Xvfb for each ctest run. The end-to-end tests
# start their own X servers.
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

# A run that finds no test fails; so does the run of a build that failed, without running.
tests() { # built (0 if the build passed), folder, name of the run, ctest options...
    local built=$1 folder=$2 name=$3
    shift 3
    if [[ $built -ne 0 ]]; then
        echo "not run: the build in $folder failed"
        return 1
    fi
    xvfb ctest --test-dir "$root/$folder" --output-on-failure -j"$jobs" --no-tests=error \
        --output-junit "$results/$name.xml" "$@"
}

part "tests (normal build)" tests "$normal_built" build normal

# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 takes a dynamic TLS block whose
# address lies 16 bytes past a page start for one with glibc 2.19's header, and records the
# two words before it as a memory range; LeakSanitizer's thread then dies reading that range
# ("Tracer caught signal 11"). The GL driver's and LLVM's TLS blocks are malloc'ed, so this
# struck one run in a few. Without the interception the blocks are still scanned, as heap
# blocks reached from each thread's TLS.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    part "tests (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer)" \
    tests "$sanitize_built" build-sanitize sanitize -LE e2e

part "fuzzing the image loader" env ENVMAP_JOBS="$jobs" "$root/tests/fuzz/run_fuzz.sh"

echo "== the test command took $SECONDS s"
shopt -s nullglob
python3 "$root/tools/test_summary.py" --parts "$results/parts" "$results"/*.xml
