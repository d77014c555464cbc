# A pending update of more than 128 MiB: after the run button the progress
# window shows the first file's copy (topmost, no close box, centred), and
# it is gone before the done message, which has no other window beside it.
locales ja_JP en_US zh_CN ko_KR
lay_out pending
truncate -s 200M "$(c "update/$first_file")"
steps <<'EOF_'
window
press 6
window
press 1
window
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(confirm_dialog 'C:\game')
press 1
$(progress_window "$first_file (1/${#update_files[@]})" "200.0 MB")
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
