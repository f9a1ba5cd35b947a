#!/usr/bin/env bash
# Cross-builds the three programs for 64-bit Windows with MinGW-w64 and packs them:
#   tools/build_windows.sh
# gives build-windows/envmap_faces.exe, envmap_64.exe, envmap_128.exe (GUI programs, linked
# statically, so that each runs on a bare Windows) and build-windows/envmap-windows.zip with
# the three programs (stripped: the ones in build-windows/ keep their symbols for the tests),
# data/ beside them, a short text on running them, the project's licence and the licences of
# what is linked in. freeglut is built from ../shared/freeglut-3.4.0 where it is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
jobs=${ENVMAP_JOBS:-$(nproc)}

"$root/tools/install_deps.sh" --windows

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs"

# The licences of the run-time libraries, from the Debian packages that hold the very files
# the programs were linked with.
licence_of() { # library file name
    local file package
    file=$(x86_64-w64-mingw32-g++ -print-file-name="$1")
    package=$(dpkg-query -S "$(readlink -f "$file")" | head -n1 | cut -d: -f1)
    echo "/usr/share/doc/$package/copyright"
}

package="$build/package/envmap-windows"
rm -rf "$build/package" "$build/envmap-windows.zip"
mkdir -p "$package/licences"
for program in envmap_faces envmap_64 envmap_128; do
    x86_64-w64-mingw32-strip -o "$package/$program.exe" "$build/$program.exe"
done
cp -r "$root/data" "$package/data"
# Notepad of older Windows wants CR LF line ends.
sed 's/$/\r/' "$root/tools/windows/README.txt" >"$package/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$package/licences/envmap.txt"
sed 's/$/\r/' "$build/licences/freeglut.txt" >"$package/licences/freeglut.txt"
sed 's/$/\r/' "$(licence_of libmingwex.a)" >"$package/licences/mingw-w64-runtime.txt"
sed 's/$/\r/' "$(licence_of libstdc++.a)" >"$package/licences/gcc-runtime.txt"
(cd "$build/package" && zip -q -r -X "$build/envmap-windows.zip" envmap-windows)
echo "built: $build/envmap-windows.zip"
