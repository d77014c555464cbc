# The program's windows as the driver writes them, for the expected
# transcripts. The driver reads every window as Unicode and writes UTF-8, so
# the program's texts are written here as they are meant to read, the game's
# own from the product profile (read by run.sh), and the suite compares
# bytes. The program's own texts are the same in every locale. The message
# boxes' buttons, the folder browser's title and buttons and the drive's
# name in its tree are Wine's, in the language of the locale played in
# (system_locale, set by run.sh), as Wine 8 shows them.
case $system_locale in
  ja_JP)
    wine_yes='はい(&Y)' wine_no='いいえ(&N)' wine_ok='OK'
    browser_title='フォルダーの参照' browser_ok='OK' browser_cancel='キャンセル'
    ;;
  en_US)
    wine_yes='&Yes' wine_no='&No' wine_ok='OK'
    browser_title='Browse for Folder' browser_ok='OK' browser_cancel='Cancel'
    ;;
  zh_CN)
    wine_yes='是(&Y)' wine_no='否(&N)' wine_ok='确定'
    browser_title='选择文件夹' browser_ok='确定' browser_cancel='取消'
    ;;
  ko_KR)
    wine_yes='예(&Y)' wine_no='아니요(&N)' wine_ok='확인'
    browser_title='폴더 탐색' browser_ok='확인' browser_cancel='취소'
    ;;
esac
# The drive C: as Wine names it in the tree (no volume label), in every
# locale.
drive_c_item=' (C:)'

# A profile text as the driver writes it: line breaks as <CR> and <LF>.
as_shown() {
  local text=${1//\\\\/<BS>}
  text=${text//\\r/<CR>}
  text=${text//\\n/<LF>}
  printf '%s' "${text//<BS>/\\}"
}

caption=$(as_shown "$profile_caption")

# A message box: message_box TEXT ICON BUTTONS [CAPTION [OWNER]]
# ICON is "icon" or "no icon", BUTTONS "yes-no" or "ok".
message_box() {
  local text=$1 icon=$2 buttons=$3 title=${4:-$caption} owner=${5:-none}
  echo "window \"$title\" class #32770 owner $owner"
  echo "  Static 1088 $icon"
  if [ "$buttons" = yes-no ]; then
    echo "  Button 6 \"$wine_yes\" default focus"
    echo "  Button 7 \"$wine_no\""
  else
    echo "  Button 1 \"$wine_ok\" default focus"
  fi
  echo "  Static 65535 \"$text\""
}

no_app_data_folder() { message_box 'AppDataフォルダが見つかりませんでした' icon ok; }
save_data_question() { message_box "$(as_shown "$profile_save_data_question")" icon yes-no; }
overwrite_question() { message_box "$(as_shown "$profile_overwrite_question")" 'no icon' yes-no; }
not_game_folder() { message_box 'ゲームフォルダーではありません。' icon ok; }

# The folder browser: folder_browser SELECTED_ITEM OK_STATE ("enabled" or
# "disabled"). The focus stays on Cancel, where Wine put it while OK was
# disabled at the start.
folder_browser() {
  echo "window \"$browser_title\" class #32770 owner none"
  if [ "$2" = enabled ]; then echo "  Button 1 \"$browser_ok\" default"; else
    echo "  Button 1 \"$browser_ok\" default disabled"
  fi
  echo "  Button 2 \"$browser_cancel\" focus"
  echo "  Static 14146 \"$(as_shown "$profile_browse_prompt")\""
  echo "  tree \"$1\""
}
# The confirmation dialog: confirm_dialog INSTALL_FOLDER
confirm_dialog() {
  echo "window \"$(as_shown "$profile_dialog_title")\" class #32770 owner none"
  echo '  Button 1 "実行" default focus'
  echo '  Button 2 "終了"'
  echo "  Edit 1001 \"$1\" readonly"
  echo "  Button -1 \"$(as_shown "$profile_dialog_lead_text")\" groupbox"
}

# The update run's messages.
done_message() { message_box "$(as_shown "$profile_done_message")" 'no icon' ok; }
source_missing() { message_box 'コピー元のファイルが見つかりません。' icon ok; }
file_not_created() { message_box 'ファイル作成失敗' icon ok "${1:-$caption}"; }
copy_failed() { message_box 'アップデートファイルのコピーに失敗しました。' icon ok; }
record_failed() { message_box 'インストール情報の更新に失敗しました。' icon ok; }
free_space_unknown() { message_box 'ディスクの空き容量が取得できません。' icon ok; }
# An update file that differs from the one update.exe took the digest of:
# update_file_damaged NAME
update_file_damaged() {
  message_box "更新ファイル「$1」が壊れているか、別の更新のファイルです。<CR><LF>配布されたファイルをすべてもう一度ダウンロードし、この更新プログラムと同じフォルダーに置いてから実行してください。" icon ok
}

# The progress window of a large update: progress_window FILE_LINE TOTAL
# [time-left]. Under the bar it shows the bytes copied of the update's
# TOTAL (as "200.0 MB" or "4.0 GB") and, once the pace is known, the time
# left; how far the copy has come when the driver reads it depends on the
# machine, so the figures of the bytes done and of the time are compared
# as <done> and <time> (run.sh's comparable), the total and the words as
# they are.
progress_window() {
  echo "window \"$caption\" class UpdateProgress owner none"
  echo '  frame topmost no-close-box centred'
  echo '  Static 100 "更新ファイルをコピーしています…"'
  echo "  Static 101 \"$1\""
  if [ "${3:-}" = time-left ]; then
    echo "  Static 102 \"<done> / $2　残り時間 約<time>\""
  else
    echo "  Static 102 \"<done> / $2\""
  fi
}
