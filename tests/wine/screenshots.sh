# The README's pictures, from one run. In Japanese: the save-data question,
# the folder browser with the game's folder selected, the confirmation
# dialog, and the progress window part way through a copy of 2 GiB. In
# another locale, as a player with a Windows in that language sees them: the
# save-data question and the confirmation dialog.
if [ "$system_locale" != ja_JP ]; then
  lay_out pending
  steps <<EOF_
window
shot $(windows_path "$dir/save-data-question.bmp")
press 6
window
shot $(windows_path "$dir/confirmation-dialog.bmp")
press 2
EOF_
  expect <<EOF_
$(save_data_question)
shot "$(windows_path "$dir/save-data-question.bmp")"
press 6
$(confirm_dialog 'C:\game')
shot "$(windows_path "$dir/confirmation-dialog.bmp")"
press 2
exit 1
EOF_
  return
fi
lay_out not-installed
truncate -s 2G "$(c "update/$first_file")"
steps <<EOF_
window
shot $(windows_path "$dir/save-data-question.bmp")
press 6
window
select game
shot $(windows_path "$dir/folder-browser.bmp")
press 1
window
shot $(windows_path "$dir/confirmation-dialog.bmp")
press 1
window
pause 5000
shot $(windows_path "$dir/progress-window.bmp")
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
shot "$(windows_path "$dir/save-data-question.bmp")"
press 6
$(folder_browser "$drive_c_item" disabled)
select "game"
shot "$(windows_path "$dir/folder-browser.bmp")"
press 1
$(confirm_dialog 'C:\game')
shot "$(windows_path "$dir/confirmation-dialog.bmp")"
press 1
$(progress_window "$first_file (1/${#update_files[@]})" "2.0 GB")
pause "5000"
shot "$(windows_path "$dir/progress-window.bmp")"
$(done_message)
press 1
exit 1
EOF_
