#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each of them for
# SECONDS (default 600) from its seeds in fuzz/corpus/<target>/. CI runs it with a few seconds,
# so a regression shows; run it long by hand to search. New inputs go to
# build-fuzz/corpus/<target>/, and an input that breaks a property to build-fuzz/artifacts/
# (replay one with: build-fuzz/fuzz/fuzz_<target> <file>). Stops at the first failing target.
#
# With --runs N each target runs N inputs from a fixed seed instead: the same inputs on every
# machine, which is what CI uses, so that a red run is a regression and not a lucky find.
#
# Usage: scripts/fuzz.sh [SECONDS | --runs N] [TARGET...]   (targets without the fuzz_ prefix)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--runs" ]; then
  limit=(-runs="$2" -seed=1)
  shift 2
else
  limit=(-max_total_time="${1:-600}")
  shift || true
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(rowencoding numbers inifile scrambler textfile filenames mailaddress camt054 finvoice)

scripts/install-deps.sh
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKVARTIX_FUZZ=ON
fi
cmake --build build-fuzz --target kvartix_fuzzers -j "$(nproc)"

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target: ${limit[*]}"
  # The first folder takes the new inputs; the seeds in the repository are only read.
  build-fuzz/fuzz/"fuzz_$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/artifacts/$target-" \
    "$corpus" "fuzz/corpus/$target"
done
