#!/usr/bin/env bash
# Builds Kvartix on a fresh Debian 12 machine and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/bin/kvartix
