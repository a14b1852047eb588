#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that a desktop would find
# Orvella there: the program, a valid menu entry, the icon and a valid
# software-centre description.
#   check-install.sh BUILD_DIR
set -euo pipefail

build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
expect() {
    if [[ -e $prefix/$1 ]]; then
        echo "installed: $1"
    else
        echo "missing: $1" >&2
        failed=1
    fi
}
expect bin/orvella
expect share/applications/org.orvella.Orvella.desktop
expect share/icons/hicolor/scalable/apps/org.orvella.Orvella.svg
expect share/metainfo/org.orvella.Orvella.metainfo.xml
((failed == 0)) || exit 1

desktop-file-validate "$prefix/share/applications/org.orvella.Orvella.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.orvella.Orvella.metainfo.xml"
# The entry starts the program it installs, with the folder a file manager
# passes as a path or a URL, and file managers offer it for folders.
grep -qx 'Exec=orvella %u' "$prefix/share/applications/org.orvella.Orvella.desktop"
grep -qx 'MimeType=inode/directory;' "$prefix/share/applications/org.orvella.Orvella.desktop"
grep -qx 'Icon=org.orvella.Orvella' "$prefix/share/applications/org.orvella.Orvella.desktop"
