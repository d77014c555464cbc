# The install folder leaves just room for the record's path:
# "C:\game\ggg...\Setup.dat" is 259 characters, the most a path may have.
# The new copies written beside the files need no longer paths, so the
# update is applied and recorded.
long_folder=game/$(printf 'g%.0s' $(seq 241))
lay_out pending
mkdir "$(c "$long_folder")"
cp "$(c game)"/{lumireth.exe,patch.pac,data.pac,Setup.dat} "$(c "$long_folder")/"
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
  file_is "$long_folder/patch.pac" "$new_patch" && file_is "$long_folder/data.pac" "$new_data" &&
    file_is "$long_folder/Setup.dat" 'F lumireth.exe;\r\nF patch.pac;\r\nD save;\r\nF data.pac;\r\n' &&
    [ "$(ls -A "$(c "$long_folder")" | LC_ALL=C sort | tr '\n' ' ')" = 'Setup.dat data.pac lumireth.exe patch.pac ' ]
}
