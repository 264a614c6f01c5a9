#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the file list, the desktop entry, the
# AppStream metadata and the icon sizes.
# Usage: test_install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kvartix-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || {
  cat "$tmp/install.log"
  fail "cmake --install"
}
cd "$tmp/prefix"

app=example.varnholt.Kvartix
expected="bin/kvartix
bin/kvartix-passwd
share/applications/$app.desktop
share/icons/hicolor/256x256/apps/$app.png
share/icons/hicolor/48x48/apps/$app.png
share/icons/hicolor/scalable/apps/$app.svg
share/kvartix/eula.txt
share/kvartix/ohje.pdf
share/kvartix/version_history.txt
share/metainfo/$app.metainfo.xml"
actual=$(find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") || true
  fail "installed files (< expected, > installed)"
fi

for program in bin/kvartix bin/kvartix-passwd; do
  [ -x "$program" ] || fail "$program is not executable"
done
[ -s share/kvartix/ohje.pdf ] || fail "the manual is empty"

desktop-file-validate "share/applications/$app.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Office;Finance;' "share/applications/$app.desktop" || fail "categories"
appstreamcli validate --no-net "share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"

for size in 48 256; do
  file "share/icons/hicolor/${size}x${size}/apps/$app.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size} px icon is not a ${size} x ${size} PNG"
done
echo "installed files as expected"
