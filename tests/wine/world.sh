# shellcheck shell=bash
# The world a scenario of the Wine suite lays out on drive C: of the prefix
# (the installed game, the update folder and the installer's settings file),
# and takes away before the next. Source it after read_profile
# (scripts/profile.sh) has read the build's profile; its functions work in
# the prefix that prefix.sh made, in the locale entered last. run.sh and the
# Wine copy benchmark use it.

# The Unix path of a path on drive C:, given with slashes.
c() { printf '%s/%s' "$drive_c" "$1"; }
# The Windows path of a path on drive C:, given with slashes.
on_c() { printf 'C:\\%s' "${1//\//\\}"; }

# The game's install folder on drive C:, with slashes. A scenario may name
# another before it lays out the world; every check follows it.
game_folder=game

# The folders on drive C: that the prefix did not hold of itself.
laid_out_folders() {
  local path
  for path in "$drive_c"/*; do
    grep -qxF "${path##*/}" <<<"$prefix_folders" || printf '%s\n' "$path"
  done
}

# Takes them away, and the settings files.
reset_world() {
  for folder in "$app_data" "$common_app_data"; do
    [ -d "$folder.hidden" ] && mv "$folder.hidden" "$folder"
    rm -rf "${folder:?}/$profile_maker_folder"
  done
  local path
  while read -r path; do
    chmod -R u+w "$path" 2>/dev/null
    rm -rf "$path"
  done < <(laid_out_folders)
}

# The installer's settings file: settings IS_INSTALL INSTALL_FOLDER [ROOT].
# The program reads it with GetPrivateProfileStringA, which takes a file
# without a byte order mark in the system's ANSI code page, as the installer
# of a game writes it there: the folder is given in UTF-8 and written so.
settings() {
  local root=${3:-$app_data}
  mkdir -p "$root/$profile_maker_folder"
  printf '[INSTALL]\r\nIsInstall=%s\r\nInstallFold=%s\r\n' "$1" "$2" | iconv -f UTF-8 -t "CP$ansi_code_page" \
    >"$root/$profile_maker_folder/$profile_game_name.ini"
}

# The files lay_out makes (as printf's %b reads them), which checks compare
# against: the first and the second release of each update file, and the
# installer's record, which knows the game and the first update file.
game=$profile_game_name
update_files=("${profile_update_files[@]}")
first_file=${update_files[0]}
last_file=${update_files[${#update_files[@]} - 1]}
# shellcheck source=update_files.sh
source "$(dirname "${BASH_SOURCE[0]}")/update_files.sh"
installer_record="F $game.exe;\\nF $first_file;\\r\\nD save;\\r\\n"
# The record after a pending update's run: the line read with LF alone
# written back with CR LF, and an entry for every update file it lacked.
updated_record="F $game.exe;\\r\\nF $first_file;\\r\\nD save;\\r\\n"
for file in "${update_files[@]:1}"; do updated_record+="F $file;\\r\\n"; done

# The installed game in game_folder with the first release of the update
# files, the installer's record (one line ended by LF alone, which a save
# writes back with CR LF), the update folder with update.exe and the second
# release, and a folder that is not the game's. STATE is pending, updated or
# not-installed (no settings file).
lay_out() {
  mkdir -p "$(c "$game_folder")" "$(c update)" "$(c other)"
  printf 'MZ %s\n' "$game" >"$(c "$game_folder/$game.exe")"
  local file
  for file in "${update_files[@]}"; do
    printf '%b' "$(old_copy "$file")" >"$(c "$game_folder/$file")"
    printf '%b' "$(new_copy "$file")" >"$(c "update/$file")"
  done
  printf '%b' "$installer_record" >"$(c "$game_folder/Setup.dat")"
  cp "$work/bin/update.exe" "$(c update/update.exe)"
  case $1 in
    pending) settings 1 "$(on_c "$game_folder")" ;;
    updated)
      settings 1 "$(on_c "$game_folder")"
      for file in "${update_files[@]}"; do cp "$(c "update/$file")" "$(c "$game_folder/")"; done
      ;;
    not-installed) ;;
    *) echo "lay_out: unknown state $1" >&2 && return 1 ;;
  esac
}

# Takes the user's and the common application-data folder away.
hide_app_data_folders() {
  mv "$app_data" "$app_data.hidden"
  mv "$common_app_data" "$common_app_data.hidden"
}
