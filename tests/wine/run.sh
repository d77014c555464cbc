#!/usr/bin/env bash
# The end-to-end suite of update.exe under 32-bit Wine. It makes a fresh
# Wine prefix in a virtual X display and plays in one system locale after
# another (Japanese by default, code page 932): it proves that Wine's ANSI
# code page is the locale's, runs the stand-in layer's conformance tests
# there as a Windows program (in Japanese only: they check the layer against
# a system of code page 932), then plays every scenario in scenarios/ that
# names the locale: lays out the settings file, the game folder and the
# update folder, lets the test driver start update.exe and answer its
# windows, and compares the driver's transcript (every window's texts read
# as Unicode, in UTF-8; every answer; the exit code) and the files left
# behind with the expected ones.
#
# Usage: run.sh [--locale LOCALES] WINDOWS_BUILD_FOLDER [SCENARIO_NAME...]
#        run.sh [--locale LOCALE] --shots OUTPUT_FOLDER WINDOWS_BUILD_FOLDER
# LOCALES are the system locales to play in, separated by commas, of
# ja_JP (the default), en_US, zh_CN and ko_KR; WINE_E2E_LOCALE gives them
# too. A scenario names its locales in a line "locales ja_JP en_US ...";
# one without that line is played in ja_JP alone. The second form takes the
# README's pictures in that locale instead of testing.
# Where Wine or Xvfb is missing it says so in one line and exits with 77,
# which CTest reports as skipped. WINE_E2E_UPDATE_EXE, when set, names
# another update.exe to play the scenarios with (the signed one).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/profile.sh
source "$here/../../scripts/profile.sh"

usage='usage: run.sh [--locale LOCALES] [--shots OUTPUT_FOLDER] WINDOWS_BUILD_FOLDER [SCENARIO_NAME...]'
locale_list=${WINE_E2E_LOCALE:-ja_JP}
shots=
while [ $# -gt 0 ]; do
  case $1 in
    --locale) locale_list=${2:?$usage} && shift 2 ;;
    --shots) mkdir -p "${2:?$usage}" && shots=$(cd "$2" && pwd) && shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:?$usage}" && pwd)
shift

# The ANSI code page Wine takes from each locale.
ansi_code_page_of() {
  case $1 in
    ja_JP) echo 932 ;;
    en_US) echo 1252 ;;
    zh_CN) echo 936 ;;
    ko_KR) echo 949 ;;
    *) return 1 ;;
  esac
}
read -ra play_locales <<<"${locale_list//,/ }"
[ ${#play_locales[@]} -gt 0 ] || { echo "wine_e2e: no locale to play in"; exit 1; }
for name in "${play_locales[@]}"; do
  ansi_code_page_of "$name" >/dev/null || { echo "wine_e2e: unknown locale $name (ja_JP, en_US, zh_CN, ko_KR)"; exit 1; }
done
if [ -n "$shots" ] && [ ${#play_locales[@]} != 1 ]; then
  echo "wine_e2e: pictures are taken in one locale at a time"
  exit 1
fi

if ! command -v wine >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "wine_e2e: skipped: Wine or Xvfb is not installed (scripts/setup.sh installs them)"
  exit 77
fi
for program in update.exe wine_driver.exe layer_conformance.exe; do
  [ -f "$build/$program" ] || { echo "wine_e2e: $build/$program is missing; build the windows preset"; exit 1; }
done
# The game's names, update files and texts: those of the profile the
# program was built with.
read_profile "$(build_profile "$build")" || { echo "wine_e2e: build the windows preset"; exit 1; }
if [ ${#profile_update_files[@]} = 0 ]; then
  echo "wine_e2e: the scenarios need a profile with at least one update file"
  exit 1
fi
if [ -n "${WINE_E2E_UPDATE_EXE:-}" ]; then
  [ -f "$WINE_E2E_UPDATE_EXE" ] || { echo "wine_e2e: $WINE_E2E_UPDATE_EXE is missing"; exit 1; }
  echo "Playing with $WINE_E2E_UPDATE_EXE"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wine-e2e.XXXXXX")
chmod 755 "$work"
home=$work/home
prefix=$home/prefix
drive_c=$prefix/drive_c
mkdir -p "$home" "$work/bin" "$work/scenarios"
cp "${WINE_E2E_UPDATE_EXE:-$build/update.exe}" "$work/bin/update.exe"
cp "$build/wine_driver.exe" "$build/layer_conformance.exe" "$here/prefix.reg" "$work/bin/"

# Wine keeps the read-only attribute in a file's write permission bits,
# which root ignores; so Wine runs as an ordinary user, whose refusals are
# Windows' refusals. Under root that is nobody, in a home of its own.
if [ "$(id -u)" = 0 ]; then
  wine_uid=$(id -u nobody)
  wine_gid=$(id -g nobody)
  as_wine_user() { setpriv --reuid="$wine_uid" --regid="$wine_gid" --clear-groups -- "$@"; }
  give_to_wine_user() { chown -R "$wine_uid:$wine_gid" "$@"; }
else
  as_wine_user() { "$@"; }
  give_to_wine_user() { :; }
fi
# Wine's own fonts (fonts-wine) lie in /usr/share/wine/fonts, where this Wine
# does not look by itself: without Marlett the title bar's close box shows
# the letter "r". The Wine user's font configuration names the folder.
mkdir -p "$home/.config/fontconfig"
cat >"$home/.config/fontconfig/fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/wine/fonts</dir></fontconfig>
XML
give_to_wine_user "$home" "$work/scenarios"

xvfb_pid=
cleanup() {
  [ -d "$prefix" ] && as_wine_user env WINEPREFIX="$prefix" HOME="$home" wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, whatever number is free.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "wine_e2e: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

# Wine takes its code page and the language of its own texts from the
# locale's name, and names the host's files in the locale's character set:
# without the locale's UTF-8 form built that is ASCII, and a file named in
# Japanese or with an accent cannot be made. A locale the system lacks is
# built here (no change to the system); one that cannot be built fails the
# run rather than letting it play in ASCII.
# use_locale LOCALE: Wine's environment for the locale, from here on.
use_locale() {
  local locale_path=()
  if ! locale -a 2>/dev/null | grep -qix "$1.utf-\?8"; then
    if [ ! -d "$work/locales/$1.UTF-8" ] && ! { mkdir -p "$work/locales" &&
      localedef -i "$1" -f UTF-8 "$work/locales/$1.UTF-8" >"$work/localedef.log" 2>&1; }; then
      echo "wine_e2e: cannot build the locale $1.UTF-8 (the package locales holds its sources)"
      cat "$work/localedef.log"
      return 1
    fi
    locale_path=(LOCPATH="$work/locales")
  fi
  system_locale=$1
  ansi_code_page=$(ansi_code_page_of "$1")
  # LC_ALL as well as LANG, so that nothing of the caller's locale is left.
  wine_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" WINEPREFIX="$prefix" WINEDEBUG=-all
    "${locale_path[@]}" LANG="$1.UTF-8" LC_ALL="$1.UTF-8" DISPLAY=":$(cat "$work/display")"
    WINEDLLOVERRIDES="mscoree,mshtml=")
}
wine_run() {  # SECONDS COMMAND...: a command under Wine that cannot hang the suite
  local limit=$1
  shift
  as_wine_user "${wine_env[@]}" timeout -k 5 "$limit" "$@"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

started=$SECONDS
use_locale "${play_locales[0]}" || exit 1
if ! wine_run 300 wineboot -i >"$work/wineboot.log" 2>&1 ||
  ! wine_run 60 wine regedit /S "$(windows_path "$work/bin/prefix.reg")" >>"$work/wineboot.log" 2>&1; then
  echo "wine_e2e: cannot make a Wine prefix"
  cat "$work/wineboot.log"
  exit 1
fi
# Every process of the boot ends, so that the next one starts the desktop
# anew, as the registry now says: virtual.
wine_run 60 wineserver -w
# What the prefix holds on drive C: of itself; everything else there is a
# scenario's, and goes before the next scenario, in whatever locale.
prefix_folders=$(cd "$drive_c" && printf '%s\n' *)
echo "Wine prefix ready in $((SECONDS - started)) s ($(wine --version), running as $(as_wine_user id -un))"

# enter_locale LOCALE: ends every process of the prefix, so that nothing of
# the locale before lives on, and starts again in LOCALE, whose code page
# Wine must show. Sets the application-data folders.
enter_locale() {
  as_wine_user "${wine_env[@]}" wineserver -k 2>/dev/null
  as_wine_user "${wine_env[@]}" wineserver -w 2>/dev/null
  use_locale "$1" || return 1
  local code_page
  code_page=$(wine_run 60 wine "$(windows_path "$work/bin/wine_driver.exe")" --code-page 2>/dev/null | tr -d '\r')
  if [ "$code_page" != "$ansi_code_page" ]; then
    echo "FAIL $1: Wine's ANSI code page is '$code_page', not $ansi_code_page"
    return 1
  fi
  app_data=$(wine_run 60 wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
  app_data=$(wine_run 60 winepath -u "$app_data" 2>/dev/null)
  common_app_data=$drive_c/ProgramData
  [ -d "$app_data" ] || { echo "FAIL $1: no application-data folder in the prefix ($app_data)" && return 1; }
  echo "Playing in $1.UTF-8 (code page $code_page)"
}

failures=0

# --- The world a scenario lays out -----------------------------------------

# The Unix path of a path on drive C:, given with slashes.
c() { printf '%s/%s' "$drive_c" "$1"; }
# The Windows path of a path on drive C:, given with slashes.
on_c() { printf 'C:\\%s' "${1//\//\\}"; }

# The game's install folder on drive C:, with slashes. A scenario may name
# another before it lays out the world; every check follows it.
game_folder=game

# The folders on drive C: that the prefix did not hold of itself.
laid_out_folders() {
  local path
  for path in "$drive_c"/*; do
    grep -qxF "${path##*/}" <<<"$prefix_folders" || printf '%s\n' "$path"
  done
}

# Takes them away, and the settings files.
reset_world() {
  for folder in "$app_data" "$common_app_data"; do
    [ -d "$folder.hidden" ] && mv "$folder.hidden" "$folder"
    rm -rf "${folder:?}/$profile_maker_folder"
  done
  local path
  while read -r path; do
    chmod -R u+w "$path" 2>/dev/null
    rm -rf "$path"
  done < <(laid_out_folders)
}

# The installer's settings file: settings IS_INSTALL INSTALL_FOLDER [ROOT].
# The program reads it with GetPrivateProfileStringA, which takes a file
# without a byte order mark in the system's ANSI code page, as the installer
# of a game writes it there: the folder is given in UTF-8 and written so.
settings() {
  local root=${3:-$app_data}
  mkdir -p "$root/$profile_maker_folder"
  printf '[INSTALL]\r\nIsInstall=%s\r\nInstallFold=%s\r\n' "$1" "$2" | iconv -f UTF-8 -t "CP$ansi_code_page" \
    >"$root/$profile_maker_folder/$profile_game_name.ini"
}

# The files lay_out makes (as printf's %b reads them), which checks compare
# against: the first and the second release of each update file, and the
# installer's record, which knows the game and the first update file.
game=$profile_game_name
update_files=("${profile_update_files[@]}")
first_file=${update_files[0]}
last_file=${update_files[${#update_files[@]} - 1]}
# shellcheck source=update_files.sh
source "$here/update_files.sh"
installer_record="F $game.exe;\\nF $first_file;\\r\\nD save;\\r\\n"
# The record after a pending update's run: the line read with LF alone
# written back with CR LF, and an entry for every update file it lacked.
updated_record="F $game.exe;\\r\\nF $first_file;\\r\\nD save;\\r\\n"
for file in "${update_files[@]:1}"; do updated_record+="F $file;\\r\\n"; done

# The installed game in game_folder with the first release of the update
# files, the installer's record (one line ended by LF alone, which a save
# writes back with CR LF), the update folder with update.exe and the second
# release, and a folder that is not the game's. STATE is pending, updated or
# not-installed (no settings file).
lay_out() {
  mkdir -p "$(c "$game_folder")" "$(c update)" "$(c other)"
  printf 'MZ %s\n' "$game" >"$(c "$game_folder/$game.exe")"
  local file
  for file in "${update_files[@]}"; do
    printf '%b' "$(old_copy "$file")" >"$(c "$game_folder/$file")"
    printf '%b' "$(new_copy "$file")" >"$(c "update/$file")"
  done
  printf '%b' "$installer_record" >"$(c "$game_folder/Setup.dat")"
  cp "$work/bin/update.exe" "$(c update/update.exe)"
  case $1 in
    pending) settings 1 "$(on_c "$game_folder")" ;;
    updated)
      settings 1 "$(on_c "$game_folder")"
      for file in "${update_files[@]}"; do cp "$(c "update/$file")" "$(c "$game_folder/")"; done
      ;;
    not-installed) ;;
    *) echo "lay_out: unknown state $1" >&2 && return 1 ;;
  esac
}

# Takes the user's and the common application-data folder away.
hide_app_data_folders() {
  mv "$app_data" "$app_data.hidden"
  mv "$common_app_data" "$common_app_data.hidden"
}

read_only() { chmod a-w "$(c "$1")"; }

# A scenario whose expectations are Windows' and which Wine is known to fail:
# todo_wine REASON. It counts as passed while it fails, and as failed once it
# passes, so that the note is removed when Wine no longer differs.
todo_wine() { todo=$1; }

# The driver's script and the expected transcript, from standard input.
steps() { cat >"$dir/steps"; }
expect() { cat >"$dir/expected"; }

# After the run: file_is PATH BYTES (BYTES as printf's %b reads them).
file_is() {
  local path=$1 want
  want=$(printf '%bx' "$2")
  want=${want%x}
  if [ ! -f "$(c "$path")" ]; then
    echo "     C:/$path is missing"
    return 1
  fi
  if ! cmp -s "$(c "$path")" <(printf '%s' "$want"); then
    echo "     C:/$path holds $(od -An -c "$(c "$path")" | tr -s ' \n' ' ' | head -c 300)"
    echo "     expected   $(printf '%s' "$want" | od -An -c | tr -s ' \n' ' ' | head -c 300)"
    return 1
  fi
}
file_is_absent() {
  [ ! -e "$(c "$1")" ] || { echo "     C:/$1 exists" && return 1; }
}
# The game folder holds its own files (the game, the update files, the
# record) and the extra names given, and nothing else: nothing written
# beside a file is left behind.
game_holds_its_files() {
  local want have
  want=$(printf '%s\n' "$game.exe" "${update_files[@]}" Setup.dat "$@" | LC_ALL=C sort)
  have=$(cd "$(c "$game_folder")" && LC_ALL=C ls -A | LC_ALL=C sort)
  [ "$want" = "$have" ] || { echo "     C:/$game_folder holds:" $have && return 1; }
}
# The name a file's new copy is written under, beside it: staging_name FILE
# [ATTEMPT]. '~' in place of the first character, or '~1' to '~9' in place
# of the first two (the profile's names are ASCII here).
staging_name() {
  if [ "${2:-0}" = 0 ]; then printf '~%s' "${1:1}"; else printf '~%s%s' "$2" "${1:2}"; fi
}
# The game's copies of the update files: game_copies_are NEW_COUNT, the first
# NEW_COUNT of them the update's, the others as lay_out left them.
game_copies_are() {
  local i
  for i in "${!update_files[@]}"; do
    if [ "$i" -lt "$1" ]; then
      file_is "$game_folder/${update_files[$i]}" "$(new_copy "${update_files[$i]}")" || return 1
    else
      file_is "$game_folder/${update_files[$i]}" "$(old_copy "${update_files[$i]}")" || return 1
    fi
  done
}
game_is_updated() { game_copies_are ${#update_files[@]}; }
# The files of the game folder as lay_out left them.
game_is_untouched() { game_copies_are 0 && file_is "$game_folder/Setup.dat" "$installer_record"; }

# --- Running ------------------------------------------------------------------

# Whether a scenario names the locale in its "locales" line; one without
# that line is played in ja_JP alone.
plays_in() {
  local named
  named=$(sed -n 's/^locales //p' "$1")
  [[ " ${named:-ja_JP} " == *" $2 "* ]]
}

# Plays one scenario file in the current locale, in a subshell of its own;
# its exit status says whether everything matched.
play() (
  name=$(basename "$1" .sh)
  [ ${#play_locales[@]} = 1 ] || name="$name ($system_locale)"
  dir=$work/scenarios/$system_locale/$(basename "$1" .sh)
  mkdir -p "$dir"
  reset_world
  check() { :; }
  locales() { :; }
  needs_digests() { :; }
  todo=
  # shellcheck source=/dev/null
  source "$here/windows.sh" && source "$1" || { echo "FAIL $name: the scenario did not lay out" && exit 1; }
  while read -r path; do give_to_wine_user "$path"; done < <(laid_out_folders)
  for path in "$dir" "$app_data/$profile_maker_folder" "$common_app_data/$profile_maker_folder"; do
    [ -e "$path" ] && give_to_wine_user "$path"
  done
  wine_run 120 wine "$(windows_path "$work/bin/wine_driver.exe")" 'C:\update\update.exe' \
    "$(windows_path "$dir/steps")" "$(windows_path "$dir/transcript")" >"$dir/wine.log" 2>&1
  # A driver that had to be stopped leaves update.exe behind; end it and
  # everything else of the prefix, so that the next scenario starts clean.
  if [ $? -ge 124 ]; then
    echo "timeout" >>"$dir/transcript"
    as_wine_user env WINEPREFIX="$prefix" HOME="$home" wineserver -k
  fi
  ok=1
  if [ -n "$todo" ]; then
    if cmp -s "$dir/expected" "$dir/transcript" && check >/dev/null; then
      echo "FAIL $name: passes under Wine now; remove its todo_wine ($todo)"
      exit 1
    fi
    echo "todo $name: $todo"
    exit 0
  fi
  if ! cmp -s "$dir/expected" "$dir/transcript"; then
    echo "FAIL $name: the transcript differs (-expected +actual)"
    diff -u "$dir/expected" "$dir/transcript" | tail -n +3 | sed 's/^/     /'
    ok=0
  fi
  if ! check; then
    echo "FAIL $name: the files differ"
    ok=0
  fi
  [ $ok = 1 ] && echo "ok   $name"
  [ $ok = 1 ]
)

# The pictures. Those of a run whose windows differ from the expected ones
# are written all the same, to be looked at, and the run fails.
if [ -n "$shots" ]; then
  enter_locale "$system_locale" || exit 1
  play "$here/screenshots.sh"
  status=$?
  for picture in "$work/scenarios/$system_locale"/screenshots/*.bmp; do
    [ -f "$picture" ] || continue
    python3 "$here/bmp_to_png.py" "$picture" "$shots/$(basename "$picture" .bmp).png" || exit 1
    echo "wrote $shots/$(basename "$picture" .bmp).png"
  done
  [ $status = 0 ] || echo "wine_e2e: the windows differ from the expected ones; look at the pictures before keeping them"
  exit $status
fi

# The stand-in layer's conformance tests, built for Windows, under Wine.
# They check the layer against a system of code page 932.
conformance() {
  wine_run 120 wine "$(windows_path "$work/bin/layer_conformance.exe")" >"$work/conformance.log" 2>&1
  local status=$?
  sed 's/^/     /' "$work/conformance.log" | grep -v '^     ok ' | grep -v '^     wine: '
  if [ $status = 0 ]; then echo "ok   layer conformance under Wine"; else
    echo "FAIL layer conformance under Wine (exit $status)"
    return 1
  fi
}

scenarios=()
if [ $# -gt 0 ]; then
  for name in "$@"; do scenarios+=("$here/scenarios/$name.sh"); done
else
  scenarios=("$here"/scenarios/*.sh)
fi
# Whether the update.exe played checks the update files against the digests
# of the very bytes the scenarios lay out, as a release made from them does
# (the plain build checks none). A scenario that needs it has a line
# "needs_digests" and is skipped without it.
carries_digests=1
exe_bytes=$(od -An -v -tx1 "$work/bin/update.exe" | tr -d ' \n')
for file in "${update_files[@]}"; do
  [[ $exe_bytes == *"$(printf '%b' "$(new_copy "$file")" | sha256sum | cut -c 1-64)"* ]] || carries_digests=0
done
played=0
for name in "${play_locales[@]}"; do
  if ! enter_locale "$name"; then
    played=$((played + 1)) failures=$((failures + 1))
    continue
  fi
  if [ "$name" = ja_JP ]; then
    played=$((played + 1))
    conformance || failures=$((failures + 1))
  fi
  for scenario in "${scenarios[@]}"; do
    if ! plays_in "$scenario" "$name"; then
      [ $# -gt 0 ] && echo "skip $(basename "$scenario" .sh): not one of its locales"
      continue
    fi
    if [ $carries_digests = 0 ] && grep -qx needs_digests "$scenario"; then
      echo "skip $(basename "$scenario" .sh): update.exe checks no digests of these update files"
      continue
    fi
    played=$((played + 1))
    play "$scenario" || failures=$((failures + 1))
  done
done

echo "$((played - failures)) of $played passed in $((SECONDS - started)) s"
[ $failures = 0 ]
