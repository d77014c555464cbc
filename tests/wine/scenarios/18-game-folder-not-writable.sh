# Nothing can be made in the game's folder (its write permission is taken
# away, as an access rule would on Windows): the first update file's new
# copy cannot be written beside it, so the copy's message comes, then the
# run's, and the game's files and record stay as they were.
lay_out pending
chmod a-w "$(c game)"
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
$(file_not_created)
press 1
$(copy_failed)
press 1
exit 1
EOF_
check() {
  game_is_untouched && game_holds Setup.dat data.pac lumireth.exe patch.pac
}
