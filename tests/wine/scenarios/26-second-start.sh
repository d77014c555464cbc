# The player starts the updater again while it runs: at the save-data
# question, and at the confirmation dialog after minimizing it. Each second
# start ends at once with exit code 1, having shown no window and changed
# nothing in the update folder or the game folder, and brings the running
# one's window to the front (restored from the taskbar). The first run then
# updates the game as ever.
locales ja_JP en_US
lay_out pending
steps <<'EOF_'
window
second
press 6
window
minimize
second C:\game
show
press 1
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
second
  exit 1
  "C:\\update" unchanged
  foreground "$caption" class #32770
press 6
$(confirm_dialog 'C:\game')
minimize
second "C:\\game"
  exit 1
  "C:\\update" unchanged
  "C:\\game" unchanged
  foreground "$dialog_title" class #32770
$(confirm_dialog 'C:\game')
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$updated_record" && game_holds_its_files
}
