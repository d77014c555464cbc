#!/usr/bin/env bash
# Drives the Linux updater through a pipe, as a script would, on every road
# of a run over the sample install, and checks what it shows, its exit code,
# the game's files and Setup.dat's bytes.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
passed=0
s=$work/s

fail() {
  echo "FAIL $name: $*"
  ok=0
}

# A fresh sample install for each scenario.
fresh() {
  name=$1
  ok=1
  bash "$here/../scripts/sample_install.sh" "$s" "$program"
}

run() {  # answers, then environment assignments
  local answers=$1
  shift
  out=$(printf '%b' "$answers" | env -u APPDATA -u PROGRAMDATA "$@" "$s/update/updater" 2>&1)
  status=$?
}

expect_exit() { [ "$status" = "$1" ] || fail "exit $status, expected $1"; }
expect_shown() { for text in "$@"; do grep -qF -- "$text" <<<"$out" || fail "not shown: $text"; done; }
expect_not_shown() { for text in "$@"; do grep -qF -- "$text" <<<"$out" && fail "shown: $text"; done; }
# The texts appear in this order.
expect_order() {
  local rest=$out text
  for text in "$@"; do
    [[ $rest == *"$text"* ]] || { fail "not in order: $text"; return; }
    rest=${rest#*"$text"}
  done
}
expect_file() {  # path, expected bytes (printf format)
  local want
  want=$(mktemp)
  printf "$2" >"$want"
  cmp -s "$1" "$want" || fail "$(basename "$1") holds $(od -c "$1" | head -3)"
  rm -f "$want"
}
expect_same() { cmp -s "$1" "$2" || fail "$(basename "$1") is not the copy of $2"; }
done_case() {
  if [ $ok = 1 ]; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    sed 's/^/     | /' <<<"$out"
  fi
}

# The game's names and texts, from the profile the updater was built with.
# shellcheck source=../scripts/profile.sh
source "$here/../scripts/profile.sh"
read_profile "$(build_profile "$(dirname "$program")")" || exit 1
game=$profile_game_name
maker=$profile_maker_folder
files=("${profile_update_files[@]}")
first=${files[0]}
last=${files[${#files[@]} - 1]}
caption=$profile_caption
save_data=${profile_save_data_question%%\\*}  # its first line
overwrite=${profile_overwrite_question%%\\*}  # its first line
dialog="== $profile_dialog_title == (dialog)"
browser=$profile_browse_prompt
done_message=$profile_done_message
# The sample install's record knows the game and the first update file; a
# pending update adds the others.
installer_record="F $game.exe;\\r\\nF $first;\\r\\nD save;\\r\\n"
updated_record=$installer_record
for file in "${files[@]:1}"; do updated_record+="F $file;\\r\\n"; done
old_first="${first%.*}, first release\\n"
settings_file() { printf '%s' "$s/appdata/$maker/$game.ini"; }
# The update applied by hand: every update file's copy as the update's.
copy_update_by_hand() { for file in "${files[@]}"; do cp "$s/update/$file" "$s/game/"; done; }
expect_updated() { for file in "${files[@]}"; do expect_same "$s/game/$file" "$s/update/$file"; done; }

fresh "save-data question, no"
run 'no\n' APPDATA="$s/appdata"
expect_exit 0
expect_shown "$caption" "$save_data" '  [はい = yes]  [いいえ = no]' 'yes / no (an empty line: yes) > no'
expect_not_shown "$dialog"
done_case

fresh "no application data folder"
run '' APPDATA="$work/nowhere" PROGRAMDATA="$work/nowhere"
expect_exit 255
expect_shown 'AppDataフォルダが見つかりませんでした'
expect_not_shown "$save_data"
done_case

fresh "common application data folder"
run 'y\nend\n' PROGRAMDATA="$s/appdata"
expect_exit 1
expect_order "$save_data" "$dialog"
done_case

fresh "pending, run"
run 'yes\nrun\nok\n' APPDATA="$s/appdata"
expect_exit 1
# As the dialog shows it: the group box's text above the folder it frames.
expect_order "$save_data" "$dialog" "  $profile_dialog_lead_text" "  | $s/game |" \
  '  [実行 = run]  [終了 = end]' 'run / end (an empty line: run) > run' "$done_message" '  [OK = ok]' \
  'ok (an empty line: ok) > ok'
expect_not_shown "$overwrite"
expect_updated
expect_file "$s/game/Setup.dat" "$updated_record"
done_case

fresh "pending, Enter at every window presses its default button"
run '\n\n\n' APPDATA="$s/appdata"
expect_exit 1
expect_order "$save_data" "$dialog" "$done_message"
expect_updated
done_case

# A button is pressed by its label as shown, its English word in any case
# or the word's first letter, blanks around it ignored.
for answers in 'はい\n実行\nOK\n' ' Yes \nRUN\nO\n' 'y\nr\n\n'; do
  fresh "pending, run by the answers $answers"
  run "$answers" APPDATA="$s/appdata"
  expect_exit 1
  expect_shown "$done_message"
  expect_updated
  done_case
done

fresh "pending, 終了"
run 'はい\n終了\n' APPDATA="$s/appdata"
expect_exit 1
expect_not_shown "$done_message"
[ -e "$s/game/$last" ] && fail "$last was copied"
done_case

fresh "save-data question, いいえ"
run 'いいえ\n' APPDATA="$s/appdata"
expect_exit 0
expect_not_shown "$dialog"
done_case

fresh "an answer that is no button is asked again in the same words"
run 'maybe\nyes\nstop\nend\n' APPDATA="$s/appdata"
expect_exit 1
expect_order 'yes / no (an empty line: yes) > maybe' '"maybe" is none of these buttons.' \
  'yes / no (an empty line: yes) > yes' 'run / end (an empty line: run) > stop' '"stop" is none of these buttons.' \
  'run / end (an empty line: run) > end'
[ -e "$s/game/$last" ] && fail "$last was copied"
done_case

fresh "pending, end"
run 'yes\nend\n' APPDATA="$s/appdata"
expect_exit 1
expect_not_shown "$done_message"
expect_file "$s/game/$first" "$old_first"
[ -e "$s/game/$last" ] && fail "$last was copied"
done_case

fresh "pending, the dialog closed at the end of input"
run 'yes\n' APPDATA="$s/appdata"
expect_exit 1
expect_shown "$dialog"
expect_file "$s/game/$first" "$old_first"
done_case

# The files copied again, and the record given the entries it lacks.
fresh "already updated, overwrite yes"
copy_update_by_hand
run 'yes\nyes\nrun\nok\n' APPDATA="$s/appdata"
expect_exit 1
expect_order "$save_data" "$overwrite" "$dialog" "$done_message"
expect_file "$s/game/Setup.dat" "$updated_record"
done_case

fresh "already updated, overwrite no"
copy_update_by_hand
run 'yes\nno\n' APPDATA="$s/appdata"
expect_exit 1
expect_order "$save_data" "$overwrite"
expect_not_shown "$dialog"
done_case

fresh "not installed, browser cancelled"
rm "$(settings_file)"
run 'yes\n\n' APPDATA="$s/appdata"
expect_exit 1
expect_order "$save_data" "$browser" '(no folder)'
expect_not_shown "$dialog"
done_case

fresh "not installed, an invalid name, a folder without the game, then the game's"
rm "$(settings_file)"
mkdir -p "$s/other"
run "yes\n$s/nowhere\nok\n$s/other\n$s/game\nrun\nok\n" APPDATA="$s/appdata"
expect_exit 1
expect_order "$browser" 'selected: (none)   OK: disabled: no folder is selected' \
  "folder path (an empty line: cancel) > $s/nowhere" '無効なフォルダー名が入力されました' "$s/nowhere" \
  "selected: $s/other   OK: disabled: $game.exe is not in this folder" "chosen: $s/game" "$dialog" \
  "$done_message"
expect_updated
expect_file "$s/game/Setup.dat" "$installer_record"  # not installed: the record is not written
done_case

fresh "not installed, a folder named relative to the current folder"
rm "$(settings_file)"
mkdir -p "$s/sub"
mv "$s/game" "$s/sub/game"
out=$(cd "$s" && printf 'yes\nsub/game\nrun\nok\n' | env -u PROGRAMDATA APPDATA="$s/appdata" update/updater 2>&1)
status=$?
expect_exit 1
expect_order "chosen: $s/sub/game" "$dialog" "| $s/sub/game |" "$done_message"
expect_same "$s/sub/game/$last" "$s/update/$last"
done_case

fresh "a source missing"
rm "$s/update/$last"
run 'yes\nrun\nok\n' APPDATA="$s/appdata"
expect_exit 1
expect_shown 'コピー元のファイルが見つかりません。'
expect_not_shown "$done_message"
expect_file "$s/game/$first" "$old_first"
done_case

fresh "a read-only game copy"
chmod a-w "$s/game/$first"
run 'yes\nrun\nok\nok\n' APPDATA="$s/appdata"
expect_exit 1
expect_order 'ファイル作成失敗' 'アップデートファイルのコピーに失敗しました。'
expect_file "$s/game/$first" "$old_first"
expect_file "$s/game/Setup.dat" "$installer_record"
done_case

# Found before anything is written: the game is left as it was.
fresh "a read-only Setup.dat"
chmod a-w "$s/game/Setup.dat"
run 'yes\nrun\nok\nok\n' APPDATA="$s/appdata"
expect_exit 1
expect_order "== $s/game\\Setup.dat ==" 'ファイル作成失敗' 'インストール情報の更新に失敗しました。'
expect_file "$s/game/$first" "$old_first"
expect_file "$s/game/Setup.dat" "$installer_record"
ls -A "$s/game" | grep -q '^~' && fail "a file written beside the record was left"
done_case

echo "$passed passed, $failures failed"
[ $failures = 0 ]
