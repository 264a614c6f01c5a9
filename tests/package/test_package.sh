#!/usr/bin/env bash
# Builds the Debian package, checks its dependencies, unpacks it and starts the unpacked program
# headless with an empty home folder. The start-up runs from the shown main window's event loop
# and creates the main database; the program then waits at its first-start question, so it must
# still be running: it is ended by its process id.
# Usage: test_package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kvartix-package.XXXXXX")
pid=
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ ! -f "$tmp/run.log" ] || sed 's/^/program: /' "$tmp/run.log" >&2
  exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log"
  fail "cpack"
}
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $tmp/out"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6network6 \
  libsqlite3-0 libarchive13 libcurl4 fonts-liberation2 qt6-translations-l10n xdg-utils; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends does not name $package"
done

dpkg-deb -x "$deb" "$tmp/root"
for file in usr/bin/kvartix usr/bin/kvartix-passwd usr/share/kvartix/ohje.pdf \
  usr/share/applications/example.varnholt.Kvartix.desktop; do
  [ -f "$tmp/root/$file" ] || fail "the package lacks /$file"
done

home="$tmp/home"
mkdir -p "$home/.runtime"
chmod 700 "$home/.runtime"
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/.runtime" \
  QT_QPA_PLATFORM=offscreen LANG=fi_FI.UTF-8 LC_ALL=fi_FI.UTF-8 \
  "$tmp/root/usr/bin/kvartix" >"$tmp/run.log" 2>&1 &
pid=$!

database="$home/.local/share/Varnholt Works/Quillbase/main.db"
for _ in $(seq 1 300); do
  [ ! -f "$database" ] || break
  kill -0 "$pid" 2>/dev/null || fail "the program ended during its start"
  sleep 0.1
done
[ -f "$database" ] || fail "the start-up did not create $database within 30 s"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended at its first-start question"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "package built, unpacked and started"
