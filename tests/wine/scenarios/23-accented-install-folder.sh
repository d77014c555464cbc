# A player with an English Windows (code page 1252) whose game lies in
# C:\Jeux\Été: the installer's settings name the folder in that code page,
# where é (0xE9) is no lead byte, although it would be one in code page 932,
# and the program puts a backslash right after it. The dialog shows the
# folder as it reads, every update file is copied there and the record is
# written, and nothing is written anywhere else.
locales en_US
game_folder=Jeux/Été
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
$(confirm_dialog 'C:\Jeux\Été')
press 1
$(done_message)
press 1
exit 1
EOF_
check() {
  game_is_updated && file_is "$game_folder/Setup.dat" "$updated_record" && game_holds_its_files || return 1
  local beside
  beside=$(ls -A "$(c Jeux)")
  [ "$beside" = Été ] || { echo "     C:/Jeux holds: $beside" && return 1; }
}
