#!/usr/bin/env bash
# Installs every Debian package that Kvartix needs to build, run and test.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3 libarchive-dev
  libicu-dev
  libzint-dev libcurl4-openssl-dev
  libbenchmark-dev
  fonts-liberation2 fontconfig libfontconfig-dev
  poppler-utils zbar-tools python3-aiosmtpd openssl libxml2-utils
  xdg-utils xvfb xauth
  librsvg2-bin dpkg-dev desktop-file-utils appstream file
  locales
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests run with a Finnish locale.
if ! locale -a 2>/dev/null | grep -qi '^fi_FI\.utf-\?8$'; then
  $SUDO sed -i 's/^# *fi_FI.UTF-8 UTF-8/fi_FI.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^fi_FI.UTF-8 UTF-8' /etc/locale.gen || echo 'fi_FI.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
