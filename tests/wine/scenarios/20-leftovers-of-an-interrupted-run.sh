# An earlier run was stopped while it wrote: a read-only file is left under
# the name the first update file's new copy takes, a folder under the
# second's, a plain file under the record's. The run replaces both files
# and the record all the same; only the folder, which is not a leftover
# file, stays.
lay_out pending
printf 'half of a patch' >"$(c 'game/~atch.pac')"
read_only 'game/~atch.pac'
mkdir "$(c 'game/~ata.pac')"
printf 'F lumi' >"$(c 'game/~etup.dat')"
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
  file_is game/patch.pac "$new_patch" && file_is game/data.pac "$new_data" &&
    file_is game/Setup.dat 'F lumireth.exe;\r\nF patch.pac;\r\nD save;\r\nF data.pac;\r\n' &&
    game_holds Setup.dat data.pac lumireth.exe patch.pac '~ata.pac'
}
