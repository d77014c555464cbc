#!/usr/bin/env bash
# scripts/release.sh as a maker runs it, on the update files the Wine suite
# lays out (tests/wine/update_files.sh), with throwaway certificates made
# here. Each bad input stops the release before the build, with its
# message, and leaves no release; then one good release, signed with a
# self-signed certificate, is made and checked: its folder holds exactly
# update.exe and the update files, byte for byte; the signature verifies
# against that certificate alone; update.exe carries the update files'
# digests; and the report names every file with its size and SHA-256, the
# program name in the signature, and what a player will see. The release
# is kept in OUT_FOLDER for the run under Wine. Last, an unsigned release
# of one sparse file over 4 GiB: its size and SHA-256 as sha256sum gives
# them.
#   release_test.sh SOURCE_DIR PROFILE OUT_FOLDER
# shellcheck disable=SC2154  # the profile's values, set by read_profile
set -uo pipefail
source_dir=$1
profile=$2
kept=$3
release=$source_dir/scripts/release.sh

for tool in i686-w64-mingw32-g++ openssl osslsigncode; do
  command -v $tool >/dev/null || { echo "release: skipped: no $tool (scripts/setup.sh installs it)"; exit 77; }
done
# shellcheck source=../scripts/profile.sh
source "$source_dir/scripts/profile.sh"
# shellcheck source=wine/update_files.sh
source "$source_dir/tests/wine/update_files.sh"
read_profile "$profile" || { echo "FAIL: cannot read $profile"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/release-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Certificates for code signing, valid for a day, with a password: the
# maker's, someone else's, an expired one and one for web servers.
certificate() {  # NAME SUBJECT DAYS USAGE
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=$2" -keyout "$work/$1.key" -out "$work/$1.pem" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=$4" \
    -addext "basicConstraints=critical,CA:FALSE" 2>/dev/null &&
    if [ "$3" != 1 ]; then
      openssl x509 -in "$work/$1.pem" -signkey "$work/$1.key" -days "$3" -out "$work/$1.again.pem" 2>/dev/null &&
        mv "$work/$1.again.pem" "$work/$1.pem"
    fi &&
    openssl pkcs12 -export -inkey "$work/$1.key" -in "$work/$1.pem" -out "$work/$1.p12" -passout 'pass:test password'
}
certificate maker "Throwaway Test Maker" 1 codeSigning && certificate other "Someone Else" 1 codeSigning &&
  certificate expired "Expired Maker" -1 codeSigning && certificate web "www.example.com" 1 serverAuth ||
  { echo "FAIL: openssl could not make the certificates"; exit 1; }

# The update folder as the Wine suite lays it out, and folders that differ
# from it.
mkdir "$work/updates"
for file in "${profile_update_files[@]}"; do printf '%b' "$(new_copy "$file")" >"$work/updates/$file"; done
last=${profile_update_files[${#profile_update_files[@]} - 1]}
cp -r "$work/updates" "$work/missing" && rm "$work/missing/$last"
cp -r "$work/updates" "$work/extra" && touch "$work/extra/notes.txt" && mkdir "$work/extra/old"
mkdir "$work/full" && touch "$work/full/keep.txt"
sed 's/^CAPTION=/CAPTON=/' "$profile" >"$work/bad.profile"

# Bad inputs: NAME | PROFILE | UPDATE_FOLDER | OUT_FOLDER | SIGN_PKCS12 | SIGN_PASSWORD | the message
# expected. Each stops before the build, and leaves OUT_FOLDER as it was:
# absent, or for the one that exists, holding its one file.
while IFS='|' read -r name profile_file updates out p12 password message; do
  env -u SIGN_PKCS12 -u SIGN_TIMESTAMP_URL ${p12:+SIGN_PKCS12="$p12"} SIGN_PASSWORD="$password" \
    bash "$release" "$profile_file" "$updates" "$out" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ $status != 0 ] || fail "$name: exit 0"
  grep -qF -- "$message" "$work/stderr" || fail "$name: no message \"$message\" in: $(cat "$work/stderr")"
  ! grep -q 'Building update.exe' "$work/stdout" || fail "$name: stopped only after the build began"
  if [ "$out" = "$work/full" ]; then
    [ "$(ls -A "$out")" = keep.txt ] || fail "$name: the folder changed: $(ls -A "$out")"
  else
    [ ! -e "$out" ] || fail "$name: $out was made"
  fi
  [ -z "$(find "$work" -maxdepth 1 -name '.*.making.*')" ] || fail "$name: a half-made release is left"
done <<EOF
profile|$work/bad.profile|$work/updates|$work/out|||product profile: $work/bad.profile:
missing file|$profile|$work/missing|$work/out|||the update folder $work/missing has no $last
extra file and folder|$profile|$work/extra|$work/out|||holds what the profile's UPDATE_FILE lines do not name: notes.txt, old/ (a folder)
wrong password|$profile|$work/updates|$work/out|$work/maker.p12|wrong|wrong password for $work/maker.p12 (SIGN_PASSWORD)
no password|$profile|$work/updates|$work/out|$work/maker.p12||wrong password for $work/maker.p12 (SIGN_PASSWORD)
not a PKCS#12 file|$profile|$work/updates|$work/out|$work/maker.pem|test password|$work/maker.pem is not a PKCS#12 certificate file
missing certificate file|$profile|$work/updates|$work/out|$work/none.p12|test password|cannot read the certificate file $work/none.p12
expired certificate|$profile|$work/updates|$work/out|$work/expired.p12|test password|the certificate in $work/expired.p12 expired on
not for code signing|$profile|$work/updates|$work/out|$work/web.p12|test password|is not for code signing
OUT_FOLDER not empty|$profile|$work/updates|$work/full|||the folder $work/full exists and is not empty
OUT_FOLDER in the update folder|$profile|$work/updates|$work/updates/out|||lies inside the update folder
EOF

# The good release, signed with the maker's certificate.
rm -rf "$kept"
mkdir -p "$(dirname "$kept")"
builds_before=$(find "$source_dir/build" -maxdepth 1 -name 'release.*' 2>/dev/null | wc -l)
started=$SECONDS
if ! SIGN_PKCS12=$work/maker.p12 SIGN_PASSWORD='test password' bash "$release" "$profile" "$work/updates" "$kept" \
  >"$work/report" 2>"$work/stderr"; then
  cat "$work/report" "$work/stderr"
  echo "FAIL: no release was made"
  exit 1
fi
echo "The release took $((SECONDS - started)) s; its report:"
sed 's/^/  /' "$work/report"

want=$(printf '%s\n' update.exe "${profile_update_files[@]}" | LC_ALL=C sort)
have=$(cd "$kept" && LC_ALL=C ls -A | LC_ALL=C sort)
[ "$have" = "$want" ] || fail "the release holds:" $have
for file in "${profile_update_files[@]}"; do
  cmp -s "$work/updates/$file" "$kept/$file" || fail "$file is not the update folder's copy"
done
osslsigncode verify -CAfile "$work/maker.pem" -in "$kept/update.exe" >"$work/verify.log" 2>&1 ||
  fail "osslsigncode verify: $(cat "$work/verify.log")"
osslsigncode verify -CAfile "$work/other.pem" -in "$kept/update.exe" >/dev/null 2>&1 &&
  fail "the signature verifies against a certificate that did not make it"

# update.exe with the digests and the check they bring stays within
# 204,800 bytes, its signature aside: the certificate table it ends with
# begins where the program's own bytes end (a PE32 file: the table's entry
# is the fifth data directory, after the COFF header and 96 bytes of the
# optional header).
pe=$(od -An -tu4 -j 60 -N 4 "$kept/update.exe" | tr -d ' ')
unsigned=$(od -An -tu4 -j $((pe + 24 + 96 + 4 * 8)) -N 4 "$kept/update.exe" | tr -d ' ')
[ -n "$unsigned" ] && [ "$unsigned" -gt 0 ] && [ "$unsigned" -le 204800 ] ||
  fail "update.exe holds ${unsigned:-?} bytes before its signature, more than 204,800"
echo "update.exe holds $unsigned bytes before its signature"

# The report's line for a file: its size in bytes and GiB, and the SHA-256
# sha256sum gives for the update folder's copy (so the release's copy, of
# which the report gives it, is that one); and update.exe carries that
# SHA-256 among its bytes.
check_file() {  # REPORT RELEASE_FOLDER FILE ORIGINAL
  local size digest want line
  size=$(stat -c %s "$4")
  digest=$(sha256sum <"$4" | cut -d ' ' -f 1)
  want=$(python3 -c 'import sys; n = int(sys.argv[1]); print(f"{n:,} bytes ({n * 100 // 2**30 / 100:.2f} GiB)")' "$size")
  want=" $3 $want SHA-256 $digest"
  [[ $(od -An -v -tx1 "$2/update.exe" | tr -d ' \n') == *"$digest"* ]] ||
    fail "update.exe does not carry the SHA-256 of $3"
  line=$(grep -E "^  $3 " "$1" | tr -s ' ')
  [ "$line" = "$want" ] || fail "the report gives \"$line\" for $3, not \"$want\""
}
for file in "${profile_update_files[@]}"; do check_file "$work/report" "$kept" "$file" "$work/updates/$file"; done

if [ -n "$profile_name_in_signature" ]; then
  name_line="The signature carries the program name \"$profile_name_in_signature\""
else
  name_line="The signature carries no program name: "
fi
for line in "Made the release $kept in" \
  'update.exe is signed by "Throwaway Test Maker", a self-signed certificate' "$name_line" \
  '     Publisher: Unknown' \
  "$(printf '%b' "$profile_done_message" | tr -d '\r' | head -n 1)" \
  "更新ファイル「${profile_update_files[0]}」が壊れているか、別の更新のファイルです。"; do
  grep -qF -- "$line" "$work/report" || fail "the report lacks \"$line\""
done
if [ "$profile_languages" = "ja en" ]; then
  for line in "a player whose Windows is not in Japanese reads its English texts instead" \
    "captioned \"$(printf '%b' "$profile_caption_en")\"" \
    "$(printf '%b' "$profile_done_message_en" | tr -d '\r' | head -n 1)"; do
    grep -qF -- "$line" "$work/report" || fail "the report lacks \"$line\""
  done
else
  ! grep -q 'English texts' "$work/report" || fail "the report speaks of English texts the profile does not have"
fi
[ ! -s "$work/stderr" ] || fail "the release wrote to standard error: $(cat "$work/stderr")"
[ "$(find "$source_dir/build" -maxdepth 1 -name 'release.*' | wc -l)" = "$builds_before" ] ||
  fail "the release's build folder is left"
[ -z "$(find "$(dirname "$kept")" -maxdepth 1 -name '.*.making.*')" ] || fail "a half-made release is left"

# A release of one update file over 4 GiB, unsigned, from a profile with
# blank lines, lines of spaces and of tabs, and CR LF line ends, as an
# editor may leave them. The file is sparse, with bytes near its start,
# just before and after 4 GiB and at its end; the release's copy must stay
# sparse, so that the test takes little disk.
large=$((4 * 1073741824 + 70000))
{
  echo
  grep -v '^UPDATE_FILE=' "$profile"
  printf '   \n\t\n \t \n'
  echo 'UPDATE_FILE=large.pac'
} | sed 's/$/\r/' >"$work/large.profile"
mkdir "$work/large"
truncate -s "$large" "$work/large/large.pac"
for at in 7 $((4 * 1073741824 - 5)) $((4 * 1073741824 + 3)) $((large - 4)); do
  printf 'byte%d' "$at" | dd of="$work/large/large.pac" bs=1 seek="$at" conv=notrunc status=none
done
truncate -s "$large" "$work/large/large.pac"  # the last bytes written ran past its end
started=$SECONDS
if env -u SIGN_PKCS12 bash "$release" "$work/large.profile" "$work/large" "$work/large-release" >"$work/report" \
  2>"$work/stderr"; then
  echo "The release of a file of $large bytes took $((SECONDS - started)) s; its files:"
  grep '^  [a-z.]* .* bytes ' "$work/report"
  check_file "$work/report" "$work/large-release" large.pac "$work/large/large.pac"
  grep -qF 'update.exe is not signed (no SIGN_PKCS12).' "$work/report" || fail "the report does not say unsigned"
  used=$(du -k "$work/large-release/large.pac" | cut -f 1)
  [ "$used" -le 1024 ] || fail "the release's copy of large.pac takes $used KiB of disk: it is not sparse"
  [ ! -s "$work/stderr" ] || fail "the release wrote to standard error: $(cat "$work/stderr")"
else
  fail "no release of large.pac was made: $(cat "$work/report" "$work/stderr")"
fi
rm -rf "$work/large" "$work/large-release"

[ $failures = 0 ] && echo "release.sh: every bad input refused early, and the releases made, signed and verified"
[ $failures = 0 ]
