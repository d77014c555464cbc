# A second start while a large update is copied. Once the progress window
# is up, a scanner holds the game's copy of the first update file for
# 2 s, so that the new copy cannot take its name before then and the
# progress window stays, while the player starts the updater again. The
# second start ends at once with exit code 1, having shown no window and
# changed nothing in the update folder, and the progress window is in
# front; the first run then replaces the file as soon as the scanner lets
# go and ends as ever.
locales ja_JP en_US
lay_out pending
truncate -s 200M "$(c "update/$first_file")"
steps <<EOF_
window
press 6
window
press 1
window
scan 2000 C:\\game\\$first_file
second
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(confirm_dialog 'C:\game')
press 1
$(progress_window "$first_file (1/${#update_files[@]})" "200.0 MB")
scan 2000 "C:\\game\\$first_file"
second
  exit 1
  "C:\\update" unchanged
  foreground "$caption" class UpdateProgress
released "C:\\game\\$first_file": the held file
$(done_message)
press 1
exit 1
EOF_
check() {
  cmp -s "$(c "game/$first_file")" "$(c "update/$first_file")" || { echo "     C:/game/$first_file differs" && return 1; }
  local file
  for file in "${update_files[@]:1}"; do file_is "game/$file" "$(new_copy "$file")" || return 1; done
  file_is game/Setup.dat "$updated_record" && game_holds_its_files
}
