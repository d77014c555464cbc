# A virus scanner reads the game's copy of the first update file when the
# run button is pressed: it holds the file for 1.5 s, sharing reading and
# writing but not deleting, so the copy's check that the file may be
# written is refused meanwhile. The run waits it out: the scanner lets go of
# the file while it is still the game's old copy (the release comes before
# the done message, and the run reaches that file within milliseconds of
# the press), then every file is replaced and the record written, with
# nothing left beside them.
locales ja_JP en_US
lay_out pending
steps <<EOF_
window
press 6
window
scan 1500 C:\\game\\$first_file
press 1
window
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(confirm_dialog 'C:\game')
scan 1500 "C:\\game\\$first_file"
press 1
released "C:\\game\\$first_file": the held file
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$updated_record" && game_holds_its_files
}
