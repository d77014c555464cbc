#!/usr/bin/env bash
# Runs sha256_check.exe (Sha256 as update.exe builds it) under Wine, in a
# Wine prefix of its own that is removed afterwards. Where Wine is missing
# it says so in one line and exits with 77, which CTest reports as skipped.
#
# Usage: sha256_wine.sh SHA256_CHECK_EXE
set -uo pipefail
exe=${1:?usage: sha256_wine.sh SHA256_CHECK_EXE}

if ! command -v wine >/dev/null; then
  echo "sha256_wine: skipped: Wine is not installed (scripts/setup.sh installs it)"
  exit 77
fi
[ -f "$exe" ] || { echo "sha256_wine: $exe is missing; build the windows preset"; exit 1; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/sha256-wine.XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT

wine "$exe" </dev/null | tr -d '\r'
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || echo "sha256_wine: sha256_check.exe exited with $status"
exit "$status"
