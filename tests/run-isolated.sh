#!/usr/bin/env bash
# Runs one test executable with a home folder of its own, removed afterwards,
# so that no test ever reads or writes the real home folder.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/kvartix-test.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/.runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_DOCUMENTS_DIR
"$@"
