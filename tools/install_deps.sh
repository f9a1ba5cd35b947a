#!/usr/bin/env bash
# Installs the Debian packages the demo and its tests need, where they are missing.
#   tools/install_deps.sh          build and run the demo
#   tools/install_deps.sh --windows  cross-build the Windows programs and pack them
#   tools/install_deps.sh --package  build the Debian package (tools/package_deb.sh)
#   tools/install_deps.sh --arm64  cross-build the arm64 package (tools/build_arm64.sh)
#   tools/install_deps.sh --tests  also everything the tests use, the Windows build included
#   tools/install_deps.sh --bench  also the peer of the benchmark's interleaved runs
#   tools/install_deps.sh --clean-root  make a clean root and run the tests in it
#                                        (tools/test_in_clean_root.sh)
set -euo pipefail

if [[ "${1:-}" == "--clean-root" ]]; then
    # mmdebstrap makes the root; slirp4netns gives its network namespace the mirror; ip brings
    # up the namespace's loopback.
    packages=(mmdebstrap slirp4netns iproute2 git)
else
    packages=(cmake make g++ pkg-config libgl-dev libglu1-mesa-dev freeglut3-dev libsdl2-dev
              libpng-dev libgl1-mesa-dri xvfb xauth x11-utils imagemagick)
fi
if [[ "${1:-}" == "--package" || "${1:-}" == "--tests" ]]; then
    # dpkg-buildpackage with debhelper, and debian/control's Build-Depends that the demo's
    # own build does not already need (dpkg-checkbuilddeps, which dpkg-buildpackage runs,
    # says what is missing).
    packages+=(dpkg-dev build-essential debhelper pkgconf libpng-dev)
fi
if [[ "${1:-}" == "--arm64" || "${1:-}" == "--tests" ]]; then
    # The clean root that the arm64 package is built in.
    packages+=(mmdebstrap)
fi
if [[ "${1:-}" == "--windows" || "${1:-}" == "--tests" ]]; then
    # MinGW-w64 for the cross-build, zip for the package, Wine to run the programs in tests.
    # Wine's X11 driver loads the X extension libraries and OpenGL at run time and only
    # recommends them: XRandR changes the display mode, fonts-wine draws the message boxes.
    packages+=(g++-mingw-w64-x86-64 zip wine wine64 fonts-wine libgl1 libxrandr2 libxrender1
               libxi6 libxcursor1 libxcomposite1 libxinerama1 libxxf86vm1)
fi
if [[ "${1:-}" == "--bench" ]]; then
    # OpenSceneGraph's osgprerendercubemap, the yardstick of bench/interleaved_runs.py --peer.
    packages+=(openscenegraph python3)
fi
if [[ "${1:-}" == "--tests" ]]; then
    # xfonts-base: SDL draws its message boxes with X core fonts, which a bare X server lacks.
    # libgmock-dev: the display-lost tests match what a dying process wrote with its matchers.
    packages+=(googletest libgtest-dev libgmock-dev libpng-dev clang libclang-rt-14-dev python3
               xdotool x11-apps x11-xserver-utils xfonts-base xserver-xorg-core
               xserver-xorg-video-dummy valgrind)
    # A Wayland desktop for the end-to-end tests: weston on its X11 backend, with Xwayland.
    packages+=(weston xwayland)
    # The packages' tests: a clean Debian root to install the .deb in (and mount, to bind
    # folders into it), lintian, the menu entries' checker, and wrestool to read the Windows
    # programs' version resource.
    packages+=(mmdebstrap mount lintian desktop-file-utils icoutils)
    # The packages' autopkgtest (debian/tests/), run in a clean root; diffoscope shows how
    # two builds of a package differ, where they do.
    packages+=(autopkgtest diffoscope-minimal)
    # qemu's user-mode emulator for the arm64 package's programs, linked statically, so that
    # it runs in the test's clean root too.
    packages+=(qemu-user-static)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
