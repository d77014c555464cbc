# The installer's record is read-only: found before anything is written,
# with the record's message (its path as the caption) and the run's; the
# game folder is left as it was. The record is found read-only before
# anything is written, so this does not depend on the platform refusing to
# move a file over a read-only one (Wine's MoveFileExA does not refuse).
lay_out pending
read_only game/Setup.dat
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
$(file_not_created 'C:\game\Setup.dat')
press 1
$(record_failed)
press 1
exit 1
EOF_
check() {
  game_is_untouched && game_holds_its_files
}
