# The second update file beside update.exe has one byte changed, its size
# the same: update.exe, built with the digests of the update files, names
# it in one message after the run button and writes nothing, not even the
# first file, which is sound. Only an update.exe that carries the digests
# of these very files can play it.
needs_digests
lay_out pending
damaged=${update_files[1]:-$first_file}
base=${damaged%.*}
# "1.1, with fixes" becomes "9.1, with fixes".
printf '9' | dd of="$(c "update/$damaged")" bs=1 seek=$((${#base} + 1)) conv=notrunc status=none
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
$(update_file_damaged "$damaged")
press 1
exit 1
EOF_
check() { game_is_untouched && game_holds_its_files; }
