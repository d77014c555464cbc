# The program's windows as the driver writes them, for the expected
# transcripts. The driver reads every window as Unicode and writes UTF-8, so
# the program's texts are written here as they are meant to read, the game's
# own from the product profile (read by run.sh), and the suite compares
# bytes. The program's own texts are in the language it chooses at its
# start (shown_language, below): Japanese, or English for a profile that has
# it. The message boxes' buttons, the folder browser's title and buttons and
# the drive's name in its tree are Wine's, in the language of the locale
# played in (system_locale, set by run.sh), as Wine 8 shows them.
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

# The language of the program's own texts, as the program chooses it once
# at its start: a profile in Japanese alone is shown in Japanese everywhere;
# one with English (LANGUAGES=ja en) as its command line asks (/lang=ja or
# /lang=en), else in Japanese where the user's display language is
# Japanese and in English anywhere else. Wine takes the display language
# from the locale. Sets shown_language (ja or en), and the caption and the
# dialog's title as shown, which scenarios name in their own lines.
choose_language() {
  shown_language=ja
  if [[ " $profile_languages " == *" en "* ]]; then
    case " ${program_arguments[*]} " in
      *" /lang=ja "*) ;;
      *" /lang=en "*) shown_language=en ;;
      *) [ "$system_locale" = ja_JP ] || shown_language=en ;;
    esac
  fi
  caption=$(profile_text caption)
  dialog_title=$(profile_text dialog_title)
}

# The command line update.exe is started with, after its name (run.sh hands
# it to the driver): start_with ARGUMENT...; the texts follow the language
# it asks for.
start_with() {
  program_arguments=("$@")
  choose_language
}

# A text of the profile in the language shown: profile_text NAME, NAME as
# in profile_NAME (caption, done_message, ...).
profile_text() {
  local name=profile_$1
  [ "$shown_language" = en ] && name+=_en
  as_shown "${!name}"
}

# A text of the program's own in the language shown: own JAPANESE ENGLISH.
own() {
  if [ "$shown_language" = en ]; then printf '%s' "$2"; else printf '%s' "$1"; fi
}

program_arguments=()
choose_language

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

no_app_data_folder() {
  message_box "$(own 'AppDataフォルダが見つかりませんでした' \
    'Your AppData folder could not be found.<LF>Run the update from your own Windows user account.')" icon ok
}
save_data_question() { message_box "$(profile_text save_data_question)" icon yes-no; }
overwrite_question() { message_box "$(profile_text overwrite_question)" 'no icon' yes-no; }
# In English it names the game executable.
not_game_folder() {
  message_box "$(own 'ゲームフォルダーではありません。' \
    "This folder does not contain $profile_game_name.exe, so it is not the game's folder.<LF>Choose the folder where the game is installed.")" icon ok
}

# The folder browser: folder_browser SELECTED_ITEM OK_STATE ("enabled" or
# "disabled"). The focus stays on Cancel, where Wine put it while OK was
# disabled at the start.
folder_browser() {
  echo "window \"$browser_title\" class #32770 owner none"
  if [ "$2" = enabled ]; then echo "  Button 1 \"$browser_ok\" default"; else
    echo "  Button 1 \"$browser_ok\" default disabled"
  fi
  echo "  Button 2 \"$browser_cancel\" focus"
  echo "  Static 14146 \"$(profile_text browse_prompt)\""
  echo "  tree \"$1\""
}
# The confirmation dialog: confirm_dialog INSTALL_FOLDER
confirm_dialog() {
  echo "window \"$dialog_title\" class #32770 owner none"
  echo "  Button 1 \"$(own 実行 Update)\" default focus"
  echo "  Button 2 \"$(own 終了 Cancel)\""
  echo "  Edit 1001 \"$1\" readonly"
  echo "  Button -1 \"$(profile_text dialog_lead_text)\" groupbox"
}

# The update run's messages.
done_message() { message_box "$(profile_text done_message)" 'no icon' ok; }
source_missing() {
  message_box "$(own 'コピー元のファイルが見つかりません。' \
    'An update file is missing.<LF>Put all the update files in the same folder as this program, then run it again.')" icon ok
}
# A game file that cannot be replaced: file_not_created. With a caption,
# the record's path, it is the record's own message, the same in Japanese.
file_not_created() {
  if [ $# = 0 ]; then
    message_box "$(own 'ファイル作成失敗' \
      "A file in the game's folder could not be replaced.<LF>Close the game and any program that uses its files, then run the update again.")" icon ok
  else
    message_box "$(own 'ファイル作成失敗' \
      'This file could not be written.<LF>Close the game and any program that uses its files, then run the update again.')" icon ok "$1"
  fi
}
copy_failed() {
  message_box "$(own 'アップデートファイルのコピーに失敗しました。' \
    'The update was not completed.<LF>Run it again to finish it.')" icon ok
}
record_failed() {
  message_box "$(own 'インストール情報の更新に失敗しました。' \
    "The game's install record (Setup.dat) could not be updated.<LF>Run the update again to finish it.")" icon ok
}
free_space_unknown() {
  message_box "$(own 'ディスクの空き容量が取得できません。' \
    "The free space on the game's drive could not be checked.<LF>Make sure the drive is connected, then run the update again.")" icon ok
}
# An update file that differs from the one update.exe took the digest of:
# update_file_damaged NAME
update_file_damaged() {
  message_box "$(own "更新ファイル「$1」が壊れているか、別の更新のファイルです。<CR><LF>配布されたファイルをすべてもう一度ダウンロードし、この更新プログラムと同じフォルダーに置いてから実行してください。" \
    "The update file \"$1\" is damaged or belongs to another update.<CR><LF>Download all the update files again, put them in the same folder as this program, then run it again.")" icon ok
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
  echo "  Static 100 \"$(own 更新ファイルをコピーしています… 'Copying the update files…')\""
  echo "  Static 101 \"$1\""
  if [ "${3:-}" = time-left ]; then
    echo "  Static 102 \"$(own "<done> / $2　残り時間 約<time>" "<done> of $2, about <time> left")\""
  else
    echo "  Static 102 \"$(own "<done> / $2" "<done> of $2")\""
  fi
}
