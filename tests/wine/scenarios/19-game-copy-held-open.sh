# The game runs while the update is applied: it holds its copy of the last
# update file open without sharing it. That is found before anything is
# written, after the waits a scanner's hold would end in (the copy's
# message, then the run's): the game folder is left as it was, and the
# player can close the game and run the update again.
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
check() {
  game_is_untouched && game_holds_its_files
}
