#!/usr/bin/env bash
# Cross-builds the three programs for 64-bit Windows with MinGW-w64 and packs them:
#   tools/build_windows.sh
# gives build-windows/envmap_faces.exe, envmap_64.exe, envmap_128.exe (GUI programs, linked
# statically, so that each runs on a bare Windows) and build-windows/envmap-<version>-windows-
# x86_64.zip with the three programs (stripped: the ones in build-windows/ keep their symbols
# for the tests), data/ beside them, a short text on running them, the project's licence and
# the licences of what is linked in, and build-windows/SHA256SUMS for the zip. freeglut is
# built from ../shared/freeglut-3.4.0 where it is there.
# The same source gives the same bytes, in any folder and at any time: the programs carry no
# time stamp, and the zip's entries are stored in a fixed order with the date of the
# changelog's newest entry (or SOURCE_DATE_EPOCH where that is set).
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

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="envmap-$version-windows-x86_64"
package="$build/package/$name"
rm -rf "$build/package" "$build"/envmap-*windows*.zip "$build/SHA256SUMS"
mkdir -p "$package/licences"
# strip writes the time of its run into the PE header, or SOURCE_DATE_EPOCH where that is set:
# 0, as the linker leaves it.
for program in envmap_faces envmap_64 envmap_128; do
    SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$package/$program.exe" "$build/$program.exe"
done
cp -r "$root/data" "$package/data"
# Notepad of older Windows wants CR LF line ends.
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$root/tools/windows/README.txt" >"$package/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$package/licences/envmap.txt"
sed 's/$/\r/' "$build/licences/freeglut.txt" >"$package/licences/freeglut.txt"
sed 's/$/\r/' "$(licence_of libmingwex.a)" >"$package/licences/mingw-w64-runtime.txt"
sed 's/$/\r/' "$(licence_of libstdc++.a)" >"$package/licences/gcc-runtime.txt"

# What zip stores of a file besides its bytes: its date (as local time, hence UTC), its
# permissions (umask), and the order the folder lists it in. Each is fixed here; -X leaves out
# the owner and the Unix times.
changelog_date=$(sed -n 's/^ -- .*>  //p' "$root/tools/linux/changelog" | head -n1)
epoch=${SOURCE_DATE_EPOCH:-$(date -d "$changelog_date" +%s)}
find "$package" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$package" -exec touch -h -d "@$epoch" {} +
(cd "$build/package" && find "$name" | LC_ALL=C sort |
    TZ=UTC zip -q -X -D -@ "$build/$name.zip")
(cd "$build" && sha256sum "$name.zip" >SHA256SUMS)
echo "built: $build/$name.zip"
