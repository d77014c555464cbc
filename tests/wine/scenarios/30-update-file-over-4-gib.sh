# An update file of 4 GiB + 70,000 bytes, more than a 32-bit count holds:
# the 32-bit update.exe copies it whole and writes the record. The update
# file is sparse, with bytes of its own near its start, just before and
# just after 4 GiB and at its end, so only the copy takes room on the disk
# (4 GiB, written for real under Wine). The progress window counts the
# whole size ("4.0 GB" of bytes under its bar: counted in 32 bits the update
# would be 70,000 bytes and show no window), and once the pace is known
# the time left: the program is stopped for 3 s just after the window
# shows, as a machine that stalls stops it, so that the window has shown
# for more than the 3 s the estimate waits for while most of the copy is
# still ahead, however fast the machine copies (4 GiB take 3 s here when
# Wine's server and the program share a processor, 10 s when not). The
# copy is compared with the update file byte for byte, and both are
# removed at the end. Some 15 to 20 s on the shared two-core machine, so
# in Japanese alone.
lay_out pending
big=$(c "update/$first_file")
four_gib=$((1 << 32))
truncate -s $((four_gib + 70000)) "$big"
# mark OFFSET TEXT: TEXT written into the update file at OFFSET.
mark() { printf '%s' "$2" | dd of="$big" bs=1M seek="$1" oflag=seek_bytes conv=notrunc status=none; }
mark 100 'near the start'
mark $((four_gib - 17)) 'just before 4 GiB'
mark "$four_gib" 'just after 4 GiB'
mark $((four_gib + 70000 - 10)) 'at its end'
time_limit 600
steps <<EOF_
window
press 6
window
press 1
window
freeze 3000
pause 1000
show
window 300
press 1
EOF_
expect <<EOF_
$(save_data_question)
press 6
$(confirm_dialog 'C:\game')
press 1
$(progress_window "$first_file (1/${#update_files[@]})" "4.0 GB")
freeze "3000"
pause "1000"
$(progress_window "$first_file (1/${#update_files[@]})" "4.0 GB" time-left)
$(done_message)
press 1
exit 1
EOF_
check() { large_update_applied; }
