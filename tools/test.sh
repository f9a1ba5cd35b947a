#!/usr/bin/env bash
# Builds everything and runs every test: the unit and rendering tests in a normal build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer (with leak detection), the
# end-to-end tests of the three programs, and a short fuzz run of the image loader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/tools/install_deps.sh" --tests

build() { # folder, cmake options...
    local folder=$1
    shift
    cmake -S "$root" -B "$root/$folder" "$@" >/dev/null
    cmake --build "$root/$folder" -j"$jobs"
}
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DENVMAP_SANITIZE=ON

# Tests that draw need a display: one private Xvfb for each ctest run. The end-to-end tests
# start their own X servers.
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
# ctest's closing line and its list of skipped tests, kept for the totals at the end.
count() { tee >(grep -E "tests failed out of|\(Skipped\)" >>"$summary"); }

echo "== tests (normal build)"
xvfb ctest --test-dir "$root/build" --output-on-failure -j"$jobs" | count

echo "== tests (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    xvfb ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs" -LE e2e | count

if [[ -x "$root/tests/fuzz/run_fuzz.sh" ]]; then
    echo "== fuzzing the image loader"
    "$root/tests/fuzz/run_fuzz.sh"
fi
sleep 1 # let the last closing line reach the summary
# ctest counts a skipped test among those that did not fail: report it apart.
skipped=$(grep -c "(Skipped)" "$summary" || true)
total=$(awk '/tests failed out of/ { n += $NF } END { print n + 0 }' "$summary")
echo "tests: $((total - skipped)) passed, $skipped skipped, 0 failed"
