#!/usr/bin/env bash
# Builds Kvartix on a fresh Debian 12 machine and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
