#!/usr/bin/env bash
# Signs update.exe with Authenticode (SHA-256), so that Windows names the
# maker in its elevation prompt instead of "unknown publisher".
#
#   SIGN_PKCS12=maker.p12 SIGN_PASSWORD=... scripts/sign.sh UNSIGNED.exe SIGNED.exe
#
# SIGN_PKCS12         the maker's code-signing certificate and key, PKCS#12
# SIGN_PASSWORD       its password (may be empty or unset for none)
# SIGN_TIMESTAMP_URL  when set, an RFC 3161 time stamping service, so that the
#                     signature stays valid after the certificate expires
#                     (needs the network)
#
# The program name in the signature comes from the product profile the
# build kept beside UNSIGNED.exe (profile/product.profile in its build
# folder), else from profile/game.profile: its SIGNATURE_NAME, else its
# English caption (CAPTION_EN). The signature holds that name as ASCII
# only, so a profile with neither signs without a program name. Whatever
# goes wrong, no file is left at SIGNED.exe.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=profile.sh
source "$here/profile.sh"
# shellcheck source=certificate.sh
source "$here/certificate.sh"

fail() {
  echo "sign.sh: $*" >&2
  exit 1
}

[ $# = 2 ] || fail "usage: sign.sh UNSIGNED.exe SIGNED.exe (certificate in SIGN_PKCS12, password in SIGN_PASSWORD)"
in=$1
out=$2
[ "$(realpath -m "$in")" != "$(realpath -m "$out")" ] || fail "SIGNED.exe must be another file than UNSIGNED.exe"
# An older file at the output must not pass for a signed new one.
rm -f "$out"
[ -f "$in" ] || fail "$in: no such file"
[ -d "$(dirname "$out")" ] || fail "no folder $(dirname "$out") for $out"
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed (scripts/setup.sh installs it)"

# A Windows program: "MZ", then "PE\0\0" where the header says.
[ "$(head -c 2 "$in")" = MZ ] || fail "$in is not a Windows program (no MZ header)"
pe_at=$(od -An -t u4 -j 60 -N 4 "$in" | tr -d ' ')
[ -n "$pe_at" ] && [ "$(od -An -c -j "$pe_at" -N 4 "$in" | tr -d ' ')" = 'PE\0\0' ] ||
  fail "$in is not a Windows program (no PE header)"

# The certificate, its key and its password, checked before anything is
# signed so that each fault has its own message.
certificates=$(mktemp -d "${TMPDIR:-/tmp}/sign-certificate.XXXXXX")
partial=
trap 'rm -rf "$certificates"; [ -z "$partial" ] || rm -f "$partial" "$partial.log"' EXIT
certificate_check "$certificates" || fail "$certificate_fault"

profile=$(build_profile "$(dirname "$in")")
[ -f "$profile" ] || profile=$here/../profile/game.profile
read_profile "$profile" || fail "cannot read the product profile $profile"
# shellcheck disable=SC2154  # the name and its source, set by read_profile
name=$profile_name_in_signature name_why=$profile_name_in_signature_why

# Signed into a file beside the output, which takes the output's name only
# when the signature is complete.
partial=$(mktemp "$(dirname "$out")/.signing.XXXXXX")
options=(sign -pkcs12 "$SIGN_PKCS12" -h sha256)
[ -z "$name" ] || options+=(-n "$name")
[ -n "$SIGN_PASSWORD" ] && options+=(-readpass -)
[ -n "${SIGN_TIMESTAMP_URL:-}" ] && options+=(-ts "$SIGN_TIMESTAMP_URL")
rm -f "$partial"
if ! printf '%s' "$SIGN_PASSWORD" | osslsigncode "${options[@]}" -in "$in" -out "$partial" >"$partial.log" 2>&1; then
  sed 's/^/  /' "$partial.log" >&2
  fail "osslsigncode could not sign $in"
fi
rm -f "$partial.log"
chmod 755 "$partial"
mv "$partial" "$out"
how=SHA-256
[ -z "${SIGN_TIMESTAMP_URL:-}" ] || how+=", time-stamped"
if [ -n "$name" ]; then
  echo "Signed $out ($how) with the program name \"$name\" ($name_why)"
else
  echo "Signed $out ($how) without a program name: $name_why"
fi
