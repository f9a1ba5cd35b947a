#!/usr/bin/env bash
# Cross-builds the programs' Debian package for 64-bit Arm (arm64) from the source package that
# tools/package_deb.sh made in build-deb/:
#   tools/build_arm64.sh
# gives build-arm64/envmap_<version>_arm64.deb with its .buildinfo and .changes, and
# build-arm64/e2e_watch/libe2e_watch.so, the end-to-end tests' watcher built for arm64.
# envmap-data is Architecture: all: the one package of it is build-deb/'s.
#
# Built as Debian builds for another architecture (dpkg-buildpackage --host-arch arm64, as
# sbuild --host=arm64 does, with its build profiles cross and nocheck: the programs cannot run
# here): in a clean Debian 12 root of this machine's architecture, made with mmdebstrap in a
# temporary folder, that takes arm64 as a foreign one (multiarch), with build-essential and the
# cross compilers (crossbuild-essential-arm64), and debian/control's Build-Depends installed for
# arm64 by apt-get build-dep (those marked :native for this machine), checked by
# dpkg-checkbuilddeps -a arm64. The root goes at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-arm64"
jobs=${ENVMAP_JOBS:-$(nproc)}
host=arm64

rm -rf "$build"
mkdir -p "$build/e2e_watch"
# The root is made and entered as root: a user who may use sudo without a password (or who
# gave it to the test command at its start) builds through sudo and gets the files back as
# their own; elsewhere nothing is built.
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        exec sudo -n env ENVMAP_JOBS="$jobs" ENVMAP_BUILD_OWNER="$(id -u):$(id -g)" "$0" "$@"
    fi
    echo "not built: not root, and sudo asks for a password (the clean root of the" \
        "cross-build is made as root): run sudo -v, then tools/build_arm64.sh"
    exit 0
fi
"$root/tools/install_deps.sh" --arm64

dsc=$(ls "$root"/build-deb/envmap_*.dsc 2>/dev/null || true)
if [[ -z "$dsc" ]]; then
    echo "no source package in build-deb/: tools/package_deb.sh makes it" >&2
    exit 1
fi

work=$(mktemp -d /var/tmp/envmap-arm64-XXXXXX)
trap 'rm -rf "$work"' EXIT
chroot_root="$work/root"
mmdebstrap --quiet --variant=apt --architectures="$(dpkg --print-architecture),$host" \
    --include=build-essential,crossbuild-essential-$host bookworm "$chroot_root"

# The source package as dpkg-source reads it: the .dsc and the files it names.
mkdir "$chroot_root/build"
cp "$dsc" "$chroot_root/build/"
sed -n '/^Files:/,/^[^ ]/{/^ /p}' "$dsc" | while read -r _sum _size file; do
    cp "$(dirname "$dsc")/$file" "$chroot_root/build/"
done

# In a mount namespace of its own, so that /proc goes with it however the build ends.
unshare --mount --propagation private /bin/sh -euc '
    mount -t proc proc "$1/proc"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$1/dev/pts"
    exec chroot "$1" /usr/bin/env DEBIAN_FRONTEND=noninteractive /bin/sh -euc "$2" sh \
        "$3" "$4" "$5"' sh "$chroot_root" '
    host=$1 jobs=$2 dsc=$3
    cd /build
    dpkg-source --extract "$dsc" source >/dev/null
    apt-get update -qq
    apt-get build-dep -qq --yes --host-architecture "$host" --build-profiles cross,nocheck \
        ./source >/dev/null
    cd source
    dpkg-checkbuilddeps -a "$host" -Pcross,nocheck
    DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
        dpkg-buildpackage --host-arch "$host" --build-profiles=cross,nocheck -B -us -uc
    # The watcher with the compilers and pkg-config of the host, as dh_auto_configure passes
    # them to the package build.
    triplet=$(dpkg-architecture -a "$host" -q DEB_HOST_GNU_TYPE 2>/dev/null)
    cpu=$(dpkg-architecture -a "$host" -q DEB_HOST_GNU_CPU 2>/dev/null)
    cmake -S tests/e2e/watcher -B /build/e2e_watch -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$cpu" \
        -DCMAKE_C_COMPILER="$triplet-gcc" -DPKG_CONFIG_EXECUTABLE="/usr/bin/$triplet-pkg-config" \
        >/dev/null
    cmake --build /build/e2e_watch -j"$jobs" >/dev/null
' "$host" "$jobs" "$(basename "$dsc")"

cp "$chroot_root"/build/*_"$host".deb "$chroot_root"/build/*_"$host".buildinfo \
    "$chroot_root"/build/*_"$host".changes "$build/"
cp "$chroot_root/build/e2e_watch/libe2e_watch.so" "$build/e2e_watch/"
if [[ -n "${ENVMAP_BUILD_OWNER:-}" ]]; then
    chown -R "$ENVMAP_BUILD_OWNER" "$build"
fi
echo "built:"
ls "$build"/*.deb
