# The game runs while the update is applied: it holds its copy of the
# second update file open without sharing it. The first file is replaced;
# the second's copy is refused before anything of it is written (the
# copy's message, then the run's), and the record is not written.
lay_out pending
steps <<'EOF_'
window
hold C:\game\data.pac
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
hold "C:\\game\\data.pac"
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
  file_is game/patch.pac "$new_patch" && file_is game/data.pac "$old_data" &&
    file_is game/Setup.dat "$installer_record" && game_holds Setup.dat data.pac lumireth.exe patch.pac
}
