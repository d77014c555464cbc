#!/usr/bin/env bash
# Makes the folder a maker hands to the players: update.exe, built for the
# product profile with the size and SHA-256 of each update file and signed,
# beside the update files themselves, copied byte for byte.
#
#   [SIGN_PKCS12=maker.p12 SIGN_PASSWORD=...] scripts/release.sh PROFILE UPDATE_FOLDER OUT_FOLDER
#
# PROFILE        the product profile of this update (profile/game.profile
#                shows its form)
# UPDATE_FOLDER  every file its UPDATE_FILE lines name, as the players are
#                to get them, and nothing else
# OUT_FOLDER     the release; it must not exist yet, or be empty
# SIGN_PKCS12, SIGN_PASSWORD, SIGN_TIMESTAMP_URL
#                the code-signing certificate, as scripts/sign.sh takes
#                them; without SIGN_PKCS12 update.exe is not signed
#
# Everything that can be checked is checked before the build: the profile,
# the update folder, the output folder and the certificate. update.exe is
# built in a build folder of its own, made afresh under build/ and removed
# afterwards, so no setting of an earlier build can reach it. The release
# is put together in a folder beside OUT_FOLDER that takes its name only
# when it is complete: whatever fails, no OUT_FOLDER is left behind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
# shellcheck source=profile.sh
source "$here/profile.sh"
# shellcheck source=certificate.sh
source "$here/certificate.sh"

started=$SECONDS
fail() {
  echo "release.sh: $*" >&2
  exit 1
}
[ $# = 3 ] || fail "usage: release.sh PROFILE UPDATE_FOLDER OUT_FOLDER (to sign, the certificate in SIGN_PKCS12 and its password in SIGN_PASSWORD)"

# Whatever happens, the build folder and the release's unfinished folder go,
# and so do the folders made for it, unless the release was made.
work=$(mktemp -d "${TMPDIR:-/tmp}/release.XXXXXX")
out=
build=
staging=
made=0
# The folders made for OUT_FOLDER's own, outermost first.
made_parents=()
finish() {
  local status=$? folder i
  [ -z "$build" ] || rm -rf "$build"
  [ -z "$staging" ] || rm -rf "$staging"
  rm -rf "$work"
  if [ $made = 0 ] && [ $status != 0 ]; then
    for ((i = ${#made_parents[@]} - 1; i >= 0; i--)); do rmdir "${made_parents[$i]}" 2>/dev/null || break; done
    if [ -z "$out" ]; then
      echo "release.sh: no release was made" >&2
    else
      if [ -e "$out" ]; then folder="left as it was"; else folder="does not exist"; fi
      echo "release.sh: no release was made; $out $folder" >&2
    fi
  fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

for tool in python3 cmake ninja i686-w64-mingw32-g++; do
  command -v $tool >/dev/null || fail "$tool is not installed; run scripts/setup.sh, then release.sh again"
done
if [ -n "${SIGN_PKCS12:-}" ]; then
  for tool in openssl osslsigncode; do
    command -v $tool >/dev/null || fail "$tool is not installed; run scripts/setup.sh, then release.sh again"
  done
fi

# --- The profile and the update folder ---------------------------------------

[ -f "$1" ] || fail "no product profile $1; name the profile of this update"
profile=$(realpath "$1")
if ! errors=$(python3 "$source_dir/profile/make_profile.py" --check "$profile" "$source_dir/res/version.rc.in" \
  "$source_dir/res/update.manifest.in" 2>&1); then
  echo "$errors" >&2
  fail "fix the product profile, then run release.sh again"
fi
read_profile "$profile" || fail "cannot read the product profile $profile"
# shellcheck disable=SC2154  # set by read_profile
for name in "${profile_update_files[@]}"; do
  [ "${name,,}" != update.exe ] ||
    fail "$profile: UPDATE_FILE $name has the name of the update program itself, which the release puts beside the update files; rename the file"
done

[ -d "$2" ] || fail "the update folder $2 does not exist; name the folder that holds the update files"
updates=$(realpath "$2")
# Missing files, as the build names them; and anything the profile does not
# name, which the players would not get.
missing=$(python3 "$source_dir/profile/update_digests.py" --check "$profile" "$updates" 2>&1) && missing=
extra=()
shopt -s nullglob dotglob
for path in "$updates"/*; do
  name=${path##*/}
  named=
  for file in "${profile_update_files[@]}"; do
    if [ "$name" = "$file" ]; then named=$file && break; fi
    # Windows would take it for the file, but the release names it as the
    # profile does.
    [ "${name,,}" != "${file,,}" ] || named="$name (the profile names it $file)"
  done
  if [ "$named" != "$name" ]; then
    if [ -d "$path" ]; then
      extra+=("$name/ (a folder)")
    else
      extra+=("${named:-$name}")
    fi
  fi
done
shopt -u nullglob dotglob
[ -z "$missing" ] || echo "release.sh: $missing" >&2
if [ ${#extra[@]} -gt 0 ]; then
  list=$(printf ', %s' "${extra[@]}")
  echo "release.sh: the update folder $updates holds what the profile's UPDATE_FILE lines do not name: ${list:2}; take these out of the folder, or name them in the profile (a folder cannot be an update file)" >&2
fi
[ -z "$missing" ] && [ ${#extra[@]} = 0 ] || fail "fix the update folder, then run release.sh again"

# --- The release's folder ----------------------------------------------------

out=$(realpath -m "$3")
if [ -e "$out" ] || [ -L "$out" ]; then
  [ -d "$out" ] && [ ! -L "$out" ] || fail "$3 exists and is not a folder; name a new folder for the release"
  [ -z "$(ls -A "$out")" ] ||
    fail "the folder $3 exists and is not empty; a release never overwrites one: name a new folder, or empty this one first"
fi
case $out/ in
  "$updates"/*) fail "the release's folder $3 lies inside the update folder $2; name a folder outside it" ;;
esac

# --- The certificate, before the long build ----------------------------------

signer=
if [ -n "${SIGN_PKCS12:-}" ]; then
  certificate_check "$work" || fail "$certificate_fault"
  signer=$(certificate_name "$work/signer.pem")
fi

# --- The release, put together beside its place -------------------------------

parent=$(dirname "$out")
while [ ! -d "$parent" ]; do
  made_parents=("$parent" "${made_parents[@]}")
  parent=$(dirname "$parent")
done
for folder in "${made_parents[@]}"; do
  mkdir "$folder" || fail "cannot make the folder $folder for the release"
done
staging=$(mktemp -d "$(dirname "$out")/.$(basename "$out").making.XXXXXX") ||
  fail "cannot write in $(dirname "$out"); name a folder where you may write"
chmod 755 "$staging"
# A file's holes stay holes in its copy (a test's large file is sparse).
for file in "${profile_update_files[@]}"; do
  cp --sparse=always "$updates/$file" "$staging/$file" && cmp -s "$updates/$file" "$staging/$file" ||
    fail "cannot copy $updates/$file into the release (is the disk full?)"
done

# update.exe takes the digests of these copies: the very bytes handed out.
mkdir -p "$source_dir/build"
build=$(mktemp -d "$source_dir/build/release.XXXXXX")
echo "Building update.exe for $profile with the digests of ${#profile_update_files[@]} update file(s)..."
if ! (cd "$source_dir" && cmake --preset windows -B "$build" -DPRODUCT_PROFILE="$profile" \
  -DUPDATE_FILES_FOLDER="$staging" && cmake --build "$build" --target update) >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" | sed 's/^/  /' >&2
  fail "the build of update.exe failed (its last lines above); fix what they name, then run release.sh again"
fi
grep -q '^#define UPDATE_DIGESTS_TAKEN 1$' "$build/profile/update_digests.h" ||
  fail "the build took no digests of the update files"

if [ -n "${SIGN_PKCS12:-}" ]; then
  bash "$here/sign.sh" "$build/update.exe" "$staging/update.exe" >/dev/null ||
    fail "update.exe could not be signed (the reason above)"
  if ! verify_signature "$staging/update.exe" "$work" "$work/verify.log"; then
    grep -iE 'error|failed|mismatch' "$work/verify.log" | sed 's/^/  /' >&2
    if certificate_is_self_signed "$work/signer.pem"; then
      fail "the signature of update.exe does not verify (osslsigncode verify, above)"
    fi
    fail "the signature of update.exe does not verify up to a root certificate (osslsigncode verify, above); export the certificate with every certificate of its path, its authority's included, into $SIGN_PKCS12"
  fi
else
  cp "$build/update.exe" "$staging/update.exe"
fi

# Exactly update.exe and the update files, then the folder takes its name.
want=$(printf '%s\n' update.exe "${profile_update_files[@]}" | LC_ALL=C sort)
[ "$(cd "$staging" && LC_ALL=C ls -A | LC_ALL=C sort)" = "$want" ] ||
  fail "the release's folder holds other files than update.exe and the update files"
mv -T "$staging" "$out" 2>/dev/null ||
  fail "$3 was made or filled by something else meanwhile; a release never overwrites a folder: name a new one"
staging=
made=1

# --- What was made, and what a player sees ------------------------------------

# A profile text as shown: escapes made characters, each line indented.
shown() { printf '%b\n' "$1" | tr -d '\r' | sed "s/^/$2/"; }
digits() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }
# A size in GiB with two decimals, rounded down, so that a file just under
# 4 GiB never reads as 4.00.
gib() { printf '%d.%02d' $(($1 / 1073741824)) $(($1 * 100 / 1073741824 % 100)); }
# A file's line of the report: its name, its size in bytes and in GiB, and
# its SHA-256.
file_line() {
  printf '  %-20s %14s bytes (%s GiB)  SHA-256 %s\n' "$1" "$(digits "$2")" "$(gib "$2")" "$3"
}

# What was made, and what a player will see, the texts from the profile.
# shellcheck disable=SC2154  # the profile's texts, set by read_profile
report() {
  local size digest file publisher issuer
  echo
  echo "Made the release $out in $((SECONDS - started)) s:"
  file_line update.exe "$(stat -c %s "$out/update.exe")" "$(sha256sum <"$out/update.exe" | cut -d ' ' -f 1)"
  # The update files read once more, in the profile's order.
  python3 "$source_dir/profile/update_digests.py" --sums "$profile" "$out" >"$work/sums" ||
    fail "cannot read the update files in $out"
  while read -r size digest file; do file_line "$file" "$size" "$digest"; done <"$work/sums"
  echo "update.exe checks the size and SHA-256 of each update file beside it before it writes a byte."
  if [ -z "$signer" ]; then
    echo "update.exe is not signed (no SIGN_PKCS12)."
    publisher="Unknown (Windows names no publisher for a program that is not signed)"
  elif certificate_is_self_signed "$work/signer.pem"; then
    echo "update.exe is signed by \"$signer\", a self-signed certificate: the signature verifies against it."
    publisher="Unknown (Windows trusts no self-signed certificate; the signature only shows the file unchanged)"
  else
    issuer=$(certificate_issuer_name "$work/signer.pem")
    echo "update.exe is signed by \"$signer\", issued by \"$issuer\": the signature verifies up to the authority's root."
    publisher="$signer (Verified publisher; Unknown on a Windows that does not trust \"$issuer\")"
  fi
  if [ -n "$signer" ]; then
    if [ -n "$profile_name_in_signature" ]; then
      echo "The signature carries the program name \"$profile_name_in_signature\" ($profile_name_in_signature_why)."
    else
      echo "The signature carries no program name: $profile_name_in_signature_why."
    fi
  fi
  [ -z "${SIGN_TIMESTAMP_URL:-}" ] || [ -z "$signer" ] || echo "The signature is time-stamped by $SIGN_TIMESTAMP_URL."

  echo
  echo "A player who runs update.exe from this folder sees:"
  echo "1. Windows' elevation prompt (User Account Control):"
  echo "     Publisher: $publisher"
  echo "2. The save-data question (Yes goes on, No ends), captioned \"$(printf '%b' "$profile_caption")\":"
  shown "$profile_save_data_question" '     '
  echo "3. When the game's installer recorded the game, the confirmation dialog \"$(printf '%b' "$profile_dialog_title")\":"
  shown "$profile_dialog_lead_text" '     '
  echo "     [the install folder]   実行 (run)   終了 (end)"
  echo "   before it, when the update is already in place, the question:"
  shown "$profile_overwrite_question" '     '
  echo "   and when the installer did not record it, the folder browser instead:"
  shown "$profile_browse_prompt" '     '
  echo "4. After the run button has copied the files, the done message:"
  shown "$profile_done_message" '     '
  echo "If an update file beside update.exe is damaged or of another update, it writes nothing and shows, for instance:"
  shown "更新ファイル「${profile_update_files[0]}」が壊れているか、別の更新のファイルです。\n配布されたファイルをすべてもう一度ダウンロードし、この更新プログラムと同じフォルダーに置いてから実行してください。" '     '
  [ "$profile_languages" = "ja en" ] || return 0
  echo
  echo "The profile has English (LANGUAGES=ja en): a player whose Windows is not in Japanese reads its English texts instead:"
  echo "2. The save-data question, captioned \"$(printf '%b' "$profile_caption_en")\":"
  shown "$profile_save_data_question_en" '     '
  echo "3. The confirmation dialog \"$(printf '%b' "$profile_dialog_title_en")\":"
  shown "$profile_dialog_lead_text_en" '     '
  echo "   the question when the update is already in place:"
  shown "$profile_overwrite_question_en" '     '
  echo "   the folder browser:"
  shown "$profile_browse_prompt_en" '     '
  echo "4. The done message:"
  shown "$profile_done_message_en" '     '
}
report
