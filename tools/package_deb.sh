#!/usr/bin/env bash
# Builds the Debian package of the three programs:
#   tools/package_deb.sh
# gives build-deb/envmap_<version>_amd64.deb: built with Debian's hardening flags
# (dpkg-buildflags), stripped, installed under /usr, its Depends found by dpkg-shlibdeps
# (the rules are in cmake/install.cmake).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"
jobs=${ENVMAP_JOBS:-$(nproc)}

"$root/tools/install_deps.sh" --package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
# Build type None: the flags are Debian's alone, as in a Debian package build. Only what the
# package holds is built (the tools and the benchmark are not), and cpack builds nothing more.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DENVMAP_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j"$jobs" --target envmap_faces envmap_64 envmap_128 envmap_icons \
    envmap_docs
rm -f "$build"/envmap_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
echo "built: $(ls "$build"/envmap_*.deb)"
