# The settings name the game's folder without a drive letter ("\game", on
# the current drive, as a network folder \\server\share\game has none
# either): its drive part is empty, which names no drive, so the free space
# is asked of the folder itself, and the update is applied there as in any
# folder.
lay_out not-installed
settings 1 '\game'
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
$(confirm_dialog '\game')
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$updated_record" && game_holds_its_files
}
