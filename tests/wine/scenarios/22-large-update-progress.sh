# A pending update of more than 128 MiB: after the run button the progress
# window shows the first file's copy (topmost, no close box, centred), and
# it is gone before the done message, which has no other window beside it.
lay_out pending
truncate -s 200M "$(c update/patch.pac)"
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
$(progress_window 'patch.pac (1/2)')
$(done_message)
press 1
exit 1
EOF_
check() {
  cmp -s "$(c game/patch.pac)" "$(c update/patch.pac)" || { echo "     C:/game/patch.pac differs" && return 1; }
  file_is game/data.pac "$new_data" &&
    file_is game/Setup.dat 'F lumireth.exe;\r\nF patch.pac;\r\nD save;\r\nF data.pac;\r\n'
}
