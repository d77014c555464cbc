# The run button of a pending update: every update file is copied, their
# entries are added to the installer's record (the one already there is not
# added again, and the line read with LF alone is written back with CR LF), and
# the done message, with no icon, is the last window.
locales ja_JP en_US zh_CN ko_KR
lay_out pending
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
$(confirm_dialog 'C:\game')
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is game/Setup.dat "$updated_record" && game_holds_its_files
}
