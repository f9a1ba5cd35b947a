#!/usr/bin/env bash
# Builds the Debian packages of the demo from its source package (debian/):
#   tools/package_deb.sh
# gives, in build-deb/, envmap_<version>_<architecture>.deb (the programs),
# envmap-data_<version>_all.deb (the pictures), the source package (.dsc and .tar.xz) and the
# .buildinfo and .changes files, made by dpkg-buildpackage -us -uc. Extra arguments go to
# dpkg-buildpackage (-b: the binary packages alone).
# dpkg-buildpackage writes beside the source folder, so it builds a copy of the project's files
# (those git knows, where it is a git checkout) in build-deb/source/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"
jobs=${ENVMAP_JOBS:-$(nproc)}

"$root/tools/install_deps.sh" --package

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
copy="$build/source/envmap-$version"
rm -rf "$build"
mkdir -p "$copy"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # The files as they are in the work tree, new ones too; not those deleted there.
    files=()
    while IFS= read -r -d '' file; do
        [[ -e "$root/$file" ]] && files+=("$file")
    done < <(git -C "$root" ls-files -z --cached --others --exclude-standard)
    printf '%s\0' "${files[@]}" | tar -C "$root" --null --files-from=- -cf - |
        tar -xf - -C "$copy"
else
    tar -C "$root" --exclude='./build*' --exclude=./out -cf - . | tar -xf - -C "$copy"
fi
(cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -I "$@")
find "$build/source" -maxdepth 1 -type f -exec mv -t "$build" {} +
rm -rf "$build/source"
echo "built:"
ls "$build"/*.deb
