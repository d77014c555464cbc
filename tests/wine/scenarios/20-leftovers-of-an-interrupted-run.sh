# An earlier run was stopped while it wrote: a read-only file is left under
# the name the first update file's new copy takes, a folder under the last
# one's, a plain file under the record's. The run replaces the files and the
# record all the same; only the folder, which is no leftover file, stays.
lay_out pending
printf 'half of a file' >"$(c "game/$(staging_name "$first_file")")"
read_only "game/$(staging_name "$first_file")"
mkdir "$(c "game/$(staging_name "$last_file")")"
printf 'F lumi' >"$(c "game/$(staging_name Setup.dat)")"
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
$(confirm_dialog 'C:\game')
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$updated_record" &&
    game_holds_its_files "$(staging_name "$last_file")"
}
