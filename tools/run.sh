#!/usr/bin/env bash
# Builds the demo and runs it: tools/run.sh [envmap_64|envmap_128|envmap_faces]
# The program reads its pictures from ./data, so it runs in the project's root folder. On a
# machine without a display it runs for a few seconds under Xvfb and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-envmap_64}
case "$program" in
    envmap_64 | envmap_128 | envmap_faces) ;;
    *) echo "usage: $0 [envmap_64|envmap_128|envmap_faces]" >&2; exit 2 ;;
esac

"$root/tools/install_deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" --target "$program" -j"$(nproc)"

cd "$root"
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    exec "$root/build/$program"
fi

shot="$root/$program-screenshot.png"
echo "No display found: running $program under Xvfb for 5 seconds and saving a screenshot to $shot."
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
    "$1" & pid=$!
    sleep 5
    import -window "Kavrion Dynamic CubeEnvMapping" "$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true' _ "$root/build/$program" "$shot"
echo "Saved $shot"
