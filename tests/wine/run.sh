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
# shellcheck source=prefix.sh
source "$here/prefix.sh"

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

read -ra play_locales <<<"${locale_list//,/ }"
[ ${#play_locales[@]} -gt 0 ] || { echo "wine_e2e: no locale to play in"; exit 1; }
for name in "${play_locales[@]}"; do
  ansi_code_page_of "$name" >/dev/null || { echo "wine_e2e: unknown locale $name (ja_JP, en_US, zh_CN, ko_KR)"; exit 1; }
done
if [ -n "$shots" ] && [ ${#play_locales[@]} != 1 ]; then
  echo "wine_e2e: pictures are taken in one locale at a time"
  exit 1
fi

wine_available wine_e2e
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

wine_prepare "$build/wine_driver.exe" "$build/layer_conformance.exe"
cp "${WINE_E2E_UPDATE_EXE:-$build/update.exe}" "$work/bin/update.exe"
started=$SECONDS
wine_make_prefix "${play_locales[0]}" || exit 1

failures=0

# shellcheck source=world.sh
source "$here/world.sh"

read_only() { chmod a-w "$(c "$1")"; }

# A scenario whose expectations are Windows' and which Wine is known to fail:
# todo_wine REASON. It counts as passed while it fails, and as failed once it
# passes, so that the note is removed when Wine no longer differs.
todo_wine() { todo=$1; }

# The driver's script and the expected transcript, from standard input.
steps() { cat >"$dir/steps"; }
expect() { cat >"$dir/expected"; }

# The transcript as it is compared: in the progress window's line under the
# bar, the figures that depend on the machine's pace (the bytes done, the
# time left) read <done> and <time>; the total and the words stay. The line
# is in Japanese ("1.2 GB / 5.1 GB　残り時間 約3分") or English ("1.2 GB of
# 5.1 GB, about 3 minutes left").
comparable() {
  sed -E '/^  Static 102 "/{
    s#^(  Static 102 ")[0-9]+\.[0-9] [MG]B (/|of) #\1<done> \2 #
    s#(　残り時間 約)([0-9]+秒|[0-9]+分|[0-9]+時間([0-9]+分)?)"$#\1<time>"#
    s#(, about )[0-9]+ (second|minute|hour)s?( [0-9]+ minutes?)? left"$#\1<time> left"#
  }' "$1"
}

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
# After a pending run whose first update file was made large: the game's
# copy of it is the update file byte for byte, the other files and the
# record are as after any pending run. Both large files are then removed,
# whatever the outcome, so that the disk holds them for one scenario only.
large_update_applied() {
  local big file ok=0
  big=$(c "update/$first_file")
  if ! cmp "$(c "game/$first_file")" "$big" >"$dir/cmp.log" 2>&1; then
    echo "     C:/game/$first_file differs from the update file: $(head -c 300 "$dir/cmp.log")" && ok=1
  fi
  for file in "${update_files[@]:1}"; do file_is "game/$file" "$(new_copy "$file")" || ok=1; done
  file_is game/Setup.dat "$updated_record" && game_holds_its_files || ok=1
  rm -f "$(c "game/$first_file")" "$big"
  return $ok
}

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
  # The longest the driver may take: a scenario that copies gigabytes
  # gives its own.
  time_limit() { limit=$1; }
  limit=120
  todo=
  # shellcheck source=/dev/null
  source "$here/windows.sh" && source "$1" || { echo "FAIL $name: the scenario did not lay out" && exit 1; }
  while read -r path; do give_to_wine_user "$path"; done < <(laid_out_folders)
  for path in "$dir" "$app_data/$profile_maker_folder" "$common_app_data/$profile_maker_folder"; do
    [ -e "$path" ] && give_to_wine_user "$path"
  done
  drive() {
    wine_run "$limit" wine "$(windows_path "$work/bin/wine_driver.exe")" 'C:\update\update.exe' \
      "$(windows_path "$dir/steps")" "$(windows_path "$dir/transcript")" "${program_arguments[@]}" \
      >"$dir/wine.log" 2>&1
  }
  drive
  status=$?
  # The driver writes its transcript before it starts update.exe: without
  # one, Wine did not start the driver and nothing was played. What Wine
  # said is shown, and the scenario is played once more.
  if [ $status -lt 124 ] && [ ! -e "$dir/transcript" ]; then
    echo "     $name: Wine did not start the driver (exit $status); once more. Wine said:"
    tail -n 20 "$dir/wine.log" | sed 's/^/       /'
    drive
    status=$?
  fi
  # A driver that had to be stopped leaves update.exe behind; end it and
  # everything else of the prefix, so that the next scenario starts clean.
  if [ $status -ge 124 ]; then
    echo "timeout" >>"$dir/transcript"
    as_wine_user env WINEPREFIX="$prefix" HOME="$home" wineserver -k
  fi
  ok=1
  if [ -n "$todo" ]; then
    if cmp -s "$dir/expected" <(comparable "$dir/transcript") && check >/dev/null; then
      echo "FAIL $name: passes under Wine now; remove its todo_wine ($todo)"
      exit 1
    fi
    echo "todo $name: $todo"
    exit 0
  fi
  if [ ! -e "$dir/transcript" ]; then
    echo "FAIL $name: the driver left no transcript (exit $status). Wine said:"
    tail -n 20 "$dir/wine.log" | sed 's/^/     /'
    ok=0
  elif ! cmp -s "$dir/expected" <(comparable "$dir/transcript"); then
    echo "FAIL $name: the transcript differs (-expected +actual)"
    diff -u "$dir/expected" <(comparable "$dir/transcript") | tail -n +3 | sed 's/^/     /'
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
