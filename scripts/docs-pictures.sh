#!/usr/bin/env bash
# Makes the pictures of the printed documents in docs/ from the sample invoice: a mixed-rate
# invoice whose figures are the program's own sums of its rows.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
LANG=fi_FI.UTF-8 LC_ALL=fi_FI.UTF-8 build/bin/kvartix-sampleinvoice "$out"
for name in lasku-fi lasku-en lahete-fi lahete-en; do
  pdftoppm -r 100 -png -f 1 -l 1 -singlefile "$out/$name.pdf" "docs/$name"
done
