# As 24, with the installer's record held by the scanner: the update files
# are replaced at once, then the record's new copy waits until the scanner
# lets go (the release comes before the done message), and the record is
# written whole, with nothing left beside it.
lay_out pending
steps <<'EOF_'
window
press 6
window
scan 1500 C:\game\Setup.dat
press 1
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(confirm_dialog 'C:\game')
scan 1500 "C:\\game\\Setup.dat"
press 1
released "C:\\game\\Setup.dat": the held file
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$updated_record" && game_holds_its_files
}
