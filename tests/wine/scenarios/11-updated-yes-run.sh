# An update already in place, overwritten: the files are copied again, and
# the entries the record lacks are added, as a run that stopped after its
# last file and before its record would need.
locales ja_JP en_US zh_CN ko_KR
lay_out updated
steps <<'EOF_'
window
press 6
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
$(overwrite_question)
press 6
$(confirm_dialog 'C:\game')
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$updated_record"
}
