#!/usr/bin/env bash
# Builds Kvartix and its Debian package into build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cpack --config build/CPackConfig.cmake -B build/package
