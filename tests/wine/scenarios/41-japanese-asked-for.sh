# The command line asks for Japanese (/lang=ja) on an English Windows: the
# texts are the Japanese ones, as on a Japanese Windows, whether or not the
# profile has English; only Wine's own buttons are English. The road is a
# read-only game copy, refused with the copy's message and the run's.
locales en_US
start_with /lang=ja
lay_out pending
read_only "game/$last_file"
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
  game_is_untouched && game_holds_its_files
}
