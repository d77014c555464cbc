#!/usr/bin/env bash
# scripts/sign.sh with a throwaway self-signed code-signing certificate made
# here: the signed update.exe passes osslsigncode's verification against that
# certificate (and fails it against another), the PE checks of
# signed_exe_tests pass, and each bad input fails with its message, leaves
# no output file and leaves the unsigned file alone.
#   sign_test.sh SIGN_SH UPDATE_EXE SIGNED_OUTPUT SIGNED_EXE_TESTS
set -uo pipefail
sign=$1
unsigned=$2
signed=$3
checks=$4

for tool in openssl osslsigncode; do
  command -v $tool >/dev/null || { echo "update_exe_signing: skipped: no $tool (scripts/setup.sh installs it)"; exit 77; }
done
[ -f "$unsigned" ] || { echo "FAIL: no $unsigned; build the windows preset first"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/sign-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A certificate for code signing only, valid for a day, in PKCS#12 with a
# password; the same without a password; and an unrelated one.
certificate() {  # NAME SUBJECT PASSWORD
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=$2" -keyout "$work/$1.key" -out "$work/$1.pem" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -addext "basicConstraints=critical,CA:FALSE" 2>/dev/null &&
    openssl pkcs12 -export -inkey "$work/$1.key" -in "$work/$1.pem" -out "$work/$1.p12" -passout "pass:$3"
}
certificate maker "Throwaway Test Maker" 'test password' && certificate open "Throwaway Open Maker" '' &&
  certificate other "Someone Else" 'x' || { echo "FAIL: openssl could not make the certificates"; exit 1; }
printf 'not a program\n' >"$work/notes.txt"
before=$(sha256sum <"$unsigned")

# Bad inputs: NAME | SIGN_PKCS12 | SIGN_PASSWORD | INPUT | the message expected.
# Each runs with an old file at the output, which must be gone afterwards.
while IFS='|' read -r name p12 password input message; do
  printf 'old' >"$work/out.exe"
  env -u SIGN_PKCS12 -u SIGN_PASSWORD ${p12:+SIGN_PKCS12="$p12"} SIGN_PASSWORD="$password" \
    bash "$sign" "$input" "$work/out.exe" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ $status != 0 ] || fail "$name: exit 0"
  grep -qF -- "$message" "$work/stderr" || fail "$name: no message \"$message\" in: $(cat "$work/stderr")"
  [ ! -e "$work/out.exe" ] || fail "$name: an output file is left"
  [ -z "$(find "$work" -name '.signing.*')" ] || fail "$name: a partly signed file is left"
done <<EOF
no certificate||x|$unsigned|SIGN_PKCS12 is not set
missing certificate file|$work/none.p12|x|$unsigned|cannot read the certificate file $work/none.p12
not a PKCS#12 file|$work/maker.pem|test password|$unsigned|$work/maker.pem is not a PKCS#12 certificate file
wrong password|$work/maker.p12|wrong|$unsigned|wrong password for $work/maker.p12
password missing|$work/maker.p12||$unsigned|wrong password for $work/maker.p12
not a PE file|$work/maker.p12|test password|$work/notes.txt|is not a Windows program (no MZ header)
missing input|$work/maker.p12|test password|$work/none.exe|$work/none.exe: no such file
EOF
[ "$(sha256sum <"$unsigned")" = "$before" ] || fail "the unsigned file changed"

# A certificate without a password signs as well, and so does one in the
# older encryption (RC2) that older Windows exports, which OpenSSL 3 reads
# only with its legacy provider.
openssl pkcs12 -export -legacy -inkey "$work/maker.key" -in "$work/maker.pem" -out "$work/legacy.p12" \
  -passout 'pass:test password' || fail "openssl could not make a PKCS#12 file in the older encryption"
while IFS='|' read -r name p12 password pem; do
  if SIGN_PKCS12=$p12 SIGN_PASSWORD=$password bash "$sign" "$unsigned" "$work/good.exe" >/dev/null; then
    osslsigncode verify -CAfile "$pem" -in "$work/good.exe" >/dev/null || fail "$name: does not verify"
  else
    fail "$name: sign.sh failed"
  fi
done <<EOF
no password|$work/open.p12||$work/open.pem
older encryption|$work/legacy.p12|test password|$work/maker.pem
EOF

# The program name in the signature, read back by signed_exe_tests, from
# profiles beside a copy of update.exe, where sign.sh finds a build's:
# every entry of a Japanese one, then the lines of the case.
japanese_profile() {
  printf '%s\n' 'UPDATE_FILE=patch.pac' 'CAPTION=ミルフェネア 更新プログラム' 'BROWSE_PROMPT=選択して下さい。' \
    'MAKER_FOLDER=BELVORANT' 'GAME_NAME=lumireth' 'DIALOG_TITLE=更新処理' 'DIALOG_LEAD_TEXT=更新します。' \
    'DONE_MESSAGE=終了しました。' 'OVERWRITE_QUESTION=上書きしますか？' 'PRODUCT_NAME=ミルフェネア' \
    'COMPANY_NAME=BELVORANT' 'VERSION=1.0.1.0' 'ASSEMBLY_NAME=Belvorant.Lumireth.Update'
}
english='LANGUAGES=ja en|BROWSE_PROMPT_EN=Choose.|DIALOG_TITLE_EN=Update|DIALOG_LEAD_TEXT_EN=Into:|DONE_MESSAGE_EN=Done.|OVERWRITE_QUESTION_EN=Again?'
# NAME ; the profile's own lines, split at | (ENGLISH: the English texts
# but the caption) ; the name expected (empty: none) ; words of sign.sh's line
while IFS=';' read -r name lines expected words; do
  lines=${lines//ENGLISH/$english}
  mkdir -p "$work/$name/profile"
  cp "$unsigned" "$work/$name/update.exe"
  { japanese_profile && tr '|' '\n' <<<"$lines"; } >"$work/$name/profile/product.profile"
  if ! SIGN_PKCS12=$work/maker.p12 SIGN_PASSWORD='test password' bash "$sign" "$work/$name/update.exe" \
    "$work/$name.exe" >"$work/stdout"; then
    fail "$name: sign.sh failed"
    continue
  fi
  grep -qF -- "$words" "$work/stdout" || fail "$name: sign.sh said: $(cat "$work/stdout")"
  SIGNED_UPDATE_EXE=$work/$name.exe UNSIGNED_UPDATE_EXE=$unsigned PROGRAM_NAME_IN_SIGNATURE=$expected \
    "$checks" --gtest_filter='*ProgramName*' >"$work/checks.log" || fail "$name: $(cat "$work/checks.log")"
done <<'EOF'
japanese;;;without a program name: the signature holds ASCII only
signature-name;SIGNATURE_NAME=Kumo\\Soft "Updater" 2;Kumo\Soft "Updater" 2;with the program name "Kumo\Soft "Updater" 2" (the profile's SIGNATURE_NAME)
english-caption;ENGLISH|CAPTION_EN=Sora \\ Updater;Sora \ Updater;with the program name "Sora \ Updater" (the profile's CAPTION_EN)
english-not-ascii;ENGLISH|CAPTION_EN=Café Updater;;without a program name: the profile's CAPTION_EN holds characters other than ASCII
EOF

# The signed update.exe, kept for the run under Wine.
mkdir -p "$(dirname "$signed")"
if ! SIGN_PKCS12=$work/maker.p12 SIGN_PASSWORD='test password' bash "$sign" "$unsigned" "$signed"; then
  echo "FAIL: sign.sh could not sign $unsigned"
  exit 1
fi
# shellcheck source=../scripts/profile.sh
source "$(dirname "$sign")/profile.sh"
read_profile "$(build_profile "$(dirname "$unsigned")")" || fail "cannot read the profile of $unsigned"
osslsigncode verify -CAfile "$work/maker.pem" -in "$signed" >"$work/verify.log" 2>&1 ||
  fail "osslsigncode verify: $(cat "$work/verify.log")"
grep -q 'Message digest algorithm  : SHA256' "$work/verify.log" || fail "not signed with SHA-256"
osslsigncode verify -CAfile "$work/other.pem" -in "$signed" >/dev/null 2>&1 &&
  fail "verifies against a certificate that did not sign it"
[ "$(sha256sum <"$unsigned")" = "$before" ] || fail "signing changed the unsigned file"

# shellcheck disable=SC2154  # set by read_profile
SIGNED_UPDATE_EXE=$signed UNSIGNED_UPDATE_EXE=$unsigned PROGRAM_NAME_IN_SIGNATURE=$profile_name_in_signature \
  "$checks" || fail "signed_exe_tests"

[ $failures = 0 ] && echo "sign.sh: signed, verified, and every bad input refused"
[ $failures = 0 ]
