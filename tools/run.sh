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
# The program's window is the top-level window that carries its process id (_NET_WM_PID).
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
    "$1" & pid=$!
    sleep 5
    window=""
    for id in $(xwininfo -root -children | awk "/^ +0x/ { print \$1 }"); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$"; then
            window=$id
        fi
    done
    saved=1
    if [[ -n "$window" ]]; then
        import -window "$window" "$2" && saved=0
    else
        echo "No window of $1 found." >&2
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit "$saved"' _ "$root/build/$program" "$shot"
echo "Saved $shot"
