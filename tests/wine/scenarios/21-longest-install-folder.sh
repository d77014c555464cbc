# The install folder leaves just room for the longest of the paths the run
# forms (the game executable's, which must be found there, the record's, or
# an update file's with a longer name): that path is 259 characters, the
# most a path may have. The new copies written beside the files need no
# longer paths, so the update is applied and recorded.
longest=0
for file_name in "$game.exe" Setup.dat "${update_files[@]}"; do
  [ ${#file_name} -gt "$longest" ] && longest=${#file_name}
done
# "C:\game\" (8 characters), the padding, a backslash and the longest name.
long_folder=game/$(printf 'g%.0s' $(seq $((259 - 8 - 1 - longest))))
lay_out pending
mkdir "$(c "$long_folder")"
for file_name in "$game.exe" Setup.dat "${update_files[@]}"; do
  cp "$(c "game/$file_name")" "$(c "$long_folder/")"
done
settings 1 "C:\\${long_folder/\//\\}"
steps <<'EOF_'
window
press 6
window
press 1
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(confirm_dialog "C:\\${long_folder/\//\\}")
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  local name
  for name in "${update_files[@]}"; do file_is "$long_folder/$name" "$(new_copy "$name")" || return 1; done
  file_is "$long_folder/Setup.dat" "$updated_record" &&
    [ "$(ls -A "$(c "$long_folder")" | wc -l)" = $((${#update_files[@]} + 2)) ]
}
