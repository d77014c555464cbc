# A pending update of 1 GiB (a sparse file) is killed during its copy, as
# a crash or the task manager ends it: once the progress window shows, the
# driver ends update.exe at once, leaving the first file's new copy half
# written beside the game's. The game's copies are all still the old ones,
# so when the player starts it again the update is still pending: the
# second run removes the half-written copy, copies every file and adds the
# record's entries, and the game ends exactly as after a run never stopped:
# the same bytes in every file, the record complete, no file under a '~'
# name. The large files are removed at the end.
lay_out pending
truncate -s 1G "$(c "update/$first_file")"
time_limit 240
steps <<EOF_
window
press 6
window
press 1
window
pause 200
kill C:\\game
start
window
press 6
window
press 1
window
window 120
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(confirm_dialog 'C:\game')
press 1
$(progress_window "$first_file (1/${#update_files[@]})" "1.0 GB")
pause "200"
kill "C:\\game"
  left "$(staging_name "$first_file")"
start
$(save_data_question)
press 6
$(confirm_dialog 'C:\game')
press 1
$(progress_window "$first_file (1/${#update_files[@]})" "1.0 GB")
$(done_message)
press 1
exit 1
EOF_
check() { large_update_applied; }
