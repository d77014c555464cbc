# The command line asks for English (/lang=en) on a Japanese Windows: a
# profile with English shows every text of the run in English, through the
# Unicode calls on a system of code page 932; a profile in Japanese alone
# shows its Japanese as ever. Wine's own buttons stay Japanese. The road
# takes in the folder browser's text and the message for a folder without
# the game, which names the game's executable in English, then updates the
# game chosen.
locales ja_JP
start_with /lang=en
lay_out not-installed
steps <<'EOF_'
window
press 6
window
select other
show
press 1
window
press 1
window
select game
press 1
window
press 1
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(folder_browser "$drive_c_item" disabled)
select "other"
$(folder_browser other enabled)
press 1
$(not_game_folder)
press 1
$(folder_browser "$drive_c_item" disabled)
select "game"
press 1
$(confirm_dialog 'C:\game')
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$installer_record" && game_holds_its_files
}
