# update.exe runs from a folder that takes no new file (a DVD, a read-only
# folder): its log goes to update.log in the user's temporary folder
# (%TEMP%), which the log's own line names, and nothing is written beside
# update.exe. The save-data question answered No ends the run there.
lay_out pending
chmod a-w "$(c update)"
temporary_folder=$(wine_run 60 wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
temporary_log=$(wine_run 60 winepath -u "$temporary_folder\\update.log" 2>/dev/null)
rm -f "$temporary_log"
steps <<'EOF_'
window
press 7
EOF_
expect <<EOF_
$(save_data_question)
press 7
exit 0
EOF_
check() {
  local log=$temporary_log
  file_is_absent update/update.log || return 1
  [ -f "$log" ] || { echo "     $temporary_folder\\update.log is missing" && return 1; }
  grep -qF "command line: \"\"; log: $temporary_folder\\update.log"$'\r' "$log" &&
    grep -qF $'end of the run, exit code 0\r' "$log" ||
    { echo "     $temporary_folder\\update.log holds:" && sed 's/^/       /' "$log" && return 1; }
}
