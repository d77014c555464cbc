# The log of a run that fails, read back from update.log beside update.exe:
# the game holds its copy of the last update file without sharing it (as
# in 19). The log, in UTF-8 with every line ended by CR LF, begins with the
# run's header (the program's version and the game, Wine's version, the
# system's code page and display language, the language of the texts),
# then holds the decision that the update is pending, each refused try to
# open the held file with Windows' error 32 and Wine's own text for it in
# the locale's language, the pauses between the tries, every message shown
# with its text and the button that closed it, and the run's end.
locales ja_JP en_US
lay_out pending
steps <<EOF_
window
hold C:\\game\\$last_file
press 6
window
press 1
window
press 1
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
hold "C:\\game\\$last_file"
press 6
$(confirm_dialog 'C:\game')
press 1
$(file_not_created)
press 1
$(copy_failed)
press 1
exit 1
EOF_

# Wine 8's text for error 32 (ERROR_SHARING_VIOLATION), as FormatMessageW
# gives it in the locale's language.
case $system_locale in
  ja_JP) sharing_violation='共有違反です。' display_language=0x0411 ;;
  en_US) sharing_violation='Sharing violation.' display_language=0x0409 ;;
esac
texts_in=Japanese
[ "$shown_language" = en ] && texts_in=English
# "wine-8.0 (Debian 8.0~repack-4)": 8.0, as Wine tells the program.
wine_version=$(wine --version | sed 's/^wine-//; s/ .*//')

# The log's lines for a message box as windows.sh describes it:
# logged_message BOX ANSWER. The log writes the text's line breaks as CR LF
# and an indent.
logged_message() {
  local text
  text=$(sed -n 's/^  Static 65535 "\(.*\)"$/\1/p' <<<"$1")
  text=${text//<CR><LF>/<LF>}
  printf 'message [%s]: %s -> %s\n' "$caption" "${text//<LF>/$'\n    '}" "$2"
}

# Whether the lines wanted stand in the log in their order, each the next
# that matches after the one before, with the log's times of day taken off:
# log_holds_in_order < WANTED. Each wanted line is "= TEXT", a whole line
# as it is, or "~ REGEX", a whole line matching the extended regular
# expression.
log_holds_in_order() {
  local want line
  while IFS= read -r want; do
    while IFS= read -r line <&3; do
      if [ "${want:0:2}" = '= ' ]; then [ "$line" = "${want:2}" ] && continue 2; else
        [[ $line =~ ^${want:2}$ ]] && continue 2
      fi
    done
    echo "     update.log lacks, after the lines before it: $want"
    return 1
  done 3< <(tr -d '\r' <"$(c update/update.log)" | sed -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} //')
}

log_is_right() {
  local log
  log=$(c update/update.log)
  [ -f "$log" ] || { echo "     C:/update/update.log is missing" && return 1; }
  iconv -f UTF-8 -t UTF-8 "$log" >/dev/null 2>&1 || { echo "     update.log is not UTF-8" && return 1; }
  # Every line ends with CR LF: as many CRs as LFs, each LF after a CR.
  if [ "$(tr -cd '\r' <"$log" | wc -c)" != "$(tr -cd '\n' <"$log" | wc -c)" ] ||
    [ "$(grep -c $'\r$' "$log")" != "$(tr -cd '\n' <"$log" | wc -c)" ]; then
    echo "     update.log has a line not ended by CR LF" && return 1
  fi
  local held="opening for writing C:\\game\\$last_file failed: Windows error 32: $sharing_violation" pause
  {
    echo "~ === [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} update\\.exe ${profile_version//./\\.} for $game ==="
    echo "~ Windows [0-9.]+ build [0-9]+ \\(Wine ${wine_version//./\\.}\\); ANSI code page $ansi_code_page; display language $display_language; administrator: (yes|no); texts in $texts_in"
    echo '= command line: ""; log: C:\update\update.log'
    logged_message "$(save_data_question)" 'Yes (6)' | sed 's/^/= /'
    echo "~ update pending: ${first_file//./\\.} .+"
    for pause in 50 100 200 400 800 800 800; do
      echo "= $held"
      echo "=   waiting $pause ms, then trying again"
    done
    echo "= $held"
    logged_message "$(file_not_created)" 'OK (1)' | sed 's/^/= /'
    logged_message "$(copy_failed)" 'OK (1)' | sed 's/^/= /'
    echo '= end of the run, exit code 1'
  } | log_holds_in_order
}
check() { game_is_untouched && game_holds_its_files && log_is_right; }
