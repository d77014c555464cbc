# The game's copy of the last update file is read-only: found before
# anything is written, with the copy's own message, then the run's; the
# game folder is left as it was.
lay_out pending
read_only "game/$last_file"
steps <<'EOF_'
window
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
press 6
$(confirm_dialog 'C:\game')
press 1
$(file_not_created)
press 1
$(copy_failed)
press 1
exit 1
EOF_
check() {
  game_is_untouched && game_holds_its_files
}
