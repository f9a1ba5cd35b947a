#!/usr/bin/env bash
# Builds everything and runs every test: the unit and rendering tests in a normal build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer (with leak detection), the
# end-to-end tests of the three programs, the Windows build of them under Wine, the arm64 build
# under qemu, and a short fuzz run of the image loader.
# Every part runs whatever became of the ones before it; the end says which parts and which
# tests failed, with the totals, and the exit status is non-zero if any did.
# Each part's whole output goes to its log in build/test-logs/; the terminal gets one line per
# part, then the end of each failed test's output and the totals.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# ENVMAP_JOBS: how many builds and tests run at once (all cores by default).
jobs=${ENVMAP_JOBS:-$(nproc)}

# Each part's log, its status in $logs/parts, and the JUnit file of each ctest run, from which
# the closing lines are made (tools/test_summary.py).
logs=$root/build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
junit="" # the JUnit file that the part running now writes, if it runs tests
part() { # name, command...: runs one part, its output in its log, and keeps its status
    local name=$1 status started=$SECONDS log
    shift
    log=$logs/$(tr -cs 'a-zA-Z0-9' '-' <<<"${name,,}" | sed 's/^-*//; s/-*$//').log
    printf '== %s: ' "$name"
    junit=""
    "$@" >"$log" 2>&1
    status=$?
    printf '%s in %d s (log: %s)\n' \
        "$([[ $status -eq 0 ]] && echo passed || echo "FAILED, exit status $status")" \
        $((SECONDS - started)) "${log#"$root"/}"
    printf '%s\t%s\t%s\t%s\n' "$status" "$name" "$log" "$junit" >>"$logs/parts"
    return "$status"
}
summary() {
    shopt -s nullglob
    python3 "$root/tools/test_summary.py" --parts "$logs/parts" "$logs"/*.xml
}

# Without the packages nothing else can run.
part "packages" "$root/tools/install_deps.sh" --tests || { summary; exit 1; }
# The Debian package's test makes a clean Debian root, which takes root: where sudo would ask
# for a password, it asks once here, at the terminal, and the test uses it (sudo -n) while it
# lasts; without it the test is skipped and its reason says what to do.
if [[ $(id -u) -ne 0 && -t 0 ]] && command -v sudo >/dev/null && ! sudo -n true 2>/dev/null
then
    echo "The Debian package's test makes a clean Debian root as root, through sudo:"
    sudo -v
fi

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
# qemu. Its line is shown when it has ended, before the tests.
part "arm64 package" env ENVMAP_JOBS="$jobs" "$root/tools/build_arm64.sh" \
    >"$logs/arm64-package.line" 2>&1 &
arm64_part=$!
part "normal build" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENVMAP_SANITIZE=OFF \
    -DBUILD_TESTING=ON -DENVMAP_WINDOWS_BUILD="$root/build-windows" \
    -DENVMAP_PACKAGE_BUILD="$root/build-deb" -DENVMAP_ARM64_BUILD="$root/build-arm64"
normal_built=$?
part "sanitizer build" build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DENVMAP_SANITIZE=ON \
    -DBUILD_TESTING=ON
sanitize_built=$?
wait "$arm64_part"
cat "$logs/arm64-package.line"

# Tests that draw need a display: one private Xvfb for each ctest run. The end-to-end tests
# start their own X servers. -noreset: by default an X server resets when its last client
# leaves, and a client that connects during the reset cannot open the display, as tests that
# come and go at once on one server do (twelve loops of xdpyinfo on one Xvfb: 14 of 16200
# failed to open it without -noreset, none of 16200 with it).
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"; }

# A run that finds no test fails; so does the run of a build that failed, without running.
tests() { # built (0 if the build passed), folder, name of the run, ctest options...
    local built=$1 folder=$2 name=$3
    shift 3
    if [[ $built -ne 0 ]]; then
        echo "not run: the build in $folder failed"
        return 1
    fi
    # A failed test's output is kept whole in the JUnit file, up to ctest's limit, beyond which
    # its middle goes: its end says how it failed.
    junit=$logs/$name.xml
    if [[ $(id -u) -ne 0 ]]; then
        sudo -n -v 2>/dev/null # keeps a password given at the start valid for the tests
    fi
    xvfb ctest --test-dir "$root/$folder" --output-on-failure -j"$jobs" --no-tests=error \
        --test-output-truncation middle --output-junit "$junit" "$@"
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
summary
