#!/bin/sh
# Stands in for xdg-email in the tests: writes its arguments, each ended by a NUL byte, to the
# file named by KVARTIX_XDG_EMAIL_RECORD, and exits with KVARTIX_XDG_EMAIL_EXIT (0 when unset).
printf '%s\0' "$@" > "$KVARTIX_XDG_EMAIL_RECORD"
exit "${KVARTIX_XDG_EMAIL_EXIT:-0}"
