#!/usr/bin/env bash
# The end-to-end suite of update.exe under 32-bit Wine. It makes a fresh
# Wine prefix with Japanese as the locale (code page 932) in a virtual X
# display, runs the stand-in layer's conformance tests there as a Windows
# program, then plays every scenario in scenarios/: lays out the settings
# file, the game folder and the update folder, lets the test driver start
# update.exe and answer its windows, and compares the driver's transcript
# (every window's texts read as Unicode, in UTF-8; every answer; the exit code)
# and the files left behind with the expected ones.
#
# Usage: run.sh WINDOWS_BUILD_FOLDER [SCENARIO_NAME...]
#        run.sh --shots OUTPUT_FOLDER WINDOWS_BUILD_FOLDER
# The second form takes the README's pictures instead of testing.
# Where Wine or Xvfb is missing it says so in one line and exits with 77,
# which CTest reports as skipped. WINE_E2E_UPDATE_EXE, when set, names
# another update.exe to play the scenarios with (the signed one).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/profile.sh
source "$here/../../scripts/profile.sh"

shots=
if [ "${1:-}" = --shots ]; then
  mkdir -p "$2" && shots=$(cd "$2" && pwd)
  shift 2
fi
build=$(cd "${1:?usage: run.sh WINDOWS_BUILD_FOLDER [SCENARIO_NAME...]}" && pwd)
shift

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
cp "${WINE_E2E_UPDATE_EXE:-$build/update.exe}" "$build/wine_driver.exe" "$build/layer_conformance.exe" "$here/prefix.reg" "$work/bin/"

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

# Wine names the host's files in the host's character set; without a built
# ja_JP.UTF-8 locale that is ASCII, and a file named in Japanese cannot be
# made. One built here needs no change to the system.
locale_path=()
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  if mkdir -p "$work/locales" && localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" 2>/dev/null; then
    locale_path=(LOCPATH="$work/locales")
  else
    echo "wine_e2e: note: no ja_JP.UTF-8 locale; names in Japanese cannot be tested"
  fi
fi

# LC_ALL as well as LANG: Wine takes its code page from them even where the
# system has no ja_JP locale built.
wine_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" WINEPREFIX="$prefix" WINEDEBUG=-all
  "${locale_path[@]}" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 DISPLAY=":$(cat "$work/display")" WINEDLLOVERRIDES="mscoree,mshtml=")
wine_run() {  # SECONDS COMMAND...: a command under Wine that cannot hang the suite
  local limit=$1
  shift
  as_wine_user "${wine_env[@]}" timeout -k 5 "$limit" "$@"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

started=$SECONDS
if ! wine_run 300 wineboot -i >"$work/wineboot.log" 2>&1 ||
  ! wine_run 60 wine regedit /S "$(windows_path "$work/bin/prefix.reg")" >>"$work/wineboot.log" 2>&1; then
  echo "wine_e2e: cannot make a Wine prefix"
  cat "$work/wineboot.log"
  exit 1
fi
# Every process of the boot ends, so that the next one starts the desktop
# anew, as the registry now says: virtual.
wine_run 60 wineserver -w
app_data=$(wine_run 60 wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
app_data=$(wine_run 60 winepath -u "$app_data" 2>/dev/null)
common_app_data=$drive_c/ProgramData
[ -d "$app_data" ] || { echo "wine_e2e: no application-data folder in the prefix ($app_data)"; exit 1; }
echo "Wine prefix ready in $((SECONDS - started)) s ($(wine --version), running as $(as_wine_user id -un))"

failures=0

# --- The world a scenario lays out -----------------------------------------

# The Unix path of a path on drive C:, given with slashes.
c() { printf '%s/%s' "$drive_c" "$1"; }

reset_world() {
  for folder in "$app_data" "$common_app_data"; do
    [ -d "$folder.hidden" ] && mv "$folder.hidden" "$folder"
    rm -rf "${folder:?}/$profile_maker_folder"
  done
  chmod -R u+w "$(c game)" "$(c update)" 2>/dev/null
  rm -rf "$(c game)" "$(c other)" "$(c update)"
}

# The installer's settings file: settings IS_INSTALL INSTALL_FOLDER [ROOT]
settings() {
  local root=${3:-$app_data}
  mkdir -p "$root/$profile_maker_folder"
  printf '[INSTALL]\r\nIsInstall=%s\r\nInstallFold=%s\r\n' "$1" "$2" \
    >"$root/$profile_maker_folder/$profile_game_name.ini"
}

# The files lay_out makes (as printf's %b reads them), which checks compare
# against: the first and the second release of each update file, and the
# installer's record, which knows the game and the first update file.
game=$profile_game_name
update_files=("${profile_update_files[@]}")
first_file=${update_files[0]}
last_file=${update_files[${#update_files[@]} - 1]}
old_copy() { printf '%s 1.0\\n' "${1%.*}"; }
new_copy() { printf '%s 1.1, with fixes\\n' "${1%.*}"; }  # of another size: the probe compares sizes
installer_record="F $game.exe;\\nF $first_file;\\r\\nD save;\\r\\n"
# The record after a pending update's run: the line read with LF alone
# written back with CR LF, and an entry for every update file it lacked.
updated_record="F $game.exe;\\r\\nF $first_file;\\r\\nD save;\\r\\n"
for file in "${update_files[@]:1}"; do updated_record+="F $file;\\r\\n"; done

# The installed game with the first release of the update files, the
# installer's record (one line ended by LF alone, which a save writes back
# with CR LF), the update folder with update.exe and the second release, and
# a folder that is not the game's. STATE is pending, updated or
# not-installed (no settings file).
lay_out() {
  mkdir -p "$(c game)" "$(c update)" "$(c other)"
  printf 'MZ %s\n' "$game" >"$(c "game/$game.exe")"
  local file
  for file in "${update_files[@]}"; do
    printf '%b' "$(old_copy "$file")" >"$(c "game/$file")"
    printf '%b' "$(new_copy "$file")" >"$(c "update/$file")"
  done
  printf '%b' "$installer_record" >"$(c game/Setup.dat)"
  cp "$work/bin/update.exe" "$(c update/update.exe)"
  case $1 in
    pending) settings 1 'C:\game' ;;
    updated)
      settings 1 'C:\game'
      for file in "${update_files[@]}"; do cp "$(c "update/$file")" "$(c game/)"; done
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
  have=$(cd "$(c game)" && LC_ALL=C ls -A | LC_ALL=C sort)
  [ "$want" = "$have" ] || { echo "     C:/game holds:" $have && return 1; }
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
      file_is "game/${update_files[$i]}" "$(new_copy "${update_files[$i]}")" || return 1
    else
      file_is "game/${update_files[$i]}" "$(old_copy "${update_files[$i]}")" || return 1
    fi
  done
}
game_is_updated() { game_copies_are ${#update_files[@]}; }
# The files of the game folder as lay_out left them.
game_is_untouched() { game_copies_are 0 && file_is game/Setup.dat "$installer_record"; }

# --- Running ------------------------------------------------------------------

# Plays one scenario file in a subshell of its own; its exit status says
# whether everything matched.
play() (
  name=$(basename "$1" .sh)
  dir=$work/scenarios/$name
  mkdir -p "$dir"
  reset_world
  check() { :; }
  todo=
  # shellcheck source=/dev/null
  source "$here/windows.sh" && source "$1" || { echo "FAIL $name: the scenario did not lay out" && exit 1; }
  for path in "$dir" "$(c game)" "$(c other)" "$(c update)" "$app_data/$profile_maker_folder" \
    "$common_app_data/$profile_maker_folder"; do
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

if [ -n "$shots" ]; then
  play "$here/screenshots.sh" || exit 1
  for picture in "$work"/scenarios/screenshots/*.bmp; do
    python3 "$here/bmp_to_png.py" "$picture" "$shots/$(basename "$picture" .bmp).png" || exit 1
    echo "wrote $shots/$(basename "$picture" .bmp).png"
  done
  exit 0
fi

# The stand-in layer's conformance tests, built for Windows, under Wine.
wine_run 120 wine "$(windows_path "$work/bin/layer_conformance.exe")" >"$work/conformance.log" 2>&1
status=$?
sed 's/^/     /' "$work/conformance.log" | grep -v '^     ok ' | grep -v '^     wine: '
if [ $status = 0 ]; then echo "ok   layer conformance under Wine"; else
  echo "FAIL layer conformance under Wine (exit $status)"
  failures=$((failures + 1))
fi

scenarios=()
if [ $# -gt 0 ]; then
  for name in "$@"; do scenarios+=("$here/scenarios/$name.sh"); done
else
  scenarios=("$here"/scenarios/*.sh)
fi
for scenario in "${scenarios[@]}"; do
  play "$scenario" || failures=$((failures + 1))
done

echo "$((${#scenarios[@]} + 1 - failures)) of $((${#scenarios[@]} + 1)) passed in $((SECONDS - started)) s"
[ $failures = 0 ]
