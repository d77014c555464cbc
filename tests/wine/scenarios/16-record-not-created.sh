# No file can be made beside the record: every name its new copy may take
# is held by a folder. The update files are replaced, the record's new copy
# cannot be created; the record's message with its path as the caption,
# then the run's; the record keeps its lines, and the folders stay.
lay_out pending
staging_names=('~etup.dat' '~1tup.dat' '~2tup.dat' '~3tup.dat' '~4tup.dat' '~5tup.dat' '~6tup.dat' '~7tup.dat'
  '~8tup.dat' '~9tup.dat')
for staging_name in "${staging_names[@]}"; do mkdir "$(c "game/$staging_name")"; done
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
  file_is game/patch.pac "$new_patch" && file_is game/data.pac "$new_data" &&
    file_is game/Setup.dat "$installer_record" &&
    game_holds Setup.dat data.pac lumireth.exe patch.pac "${staging_names[@]}"
}
