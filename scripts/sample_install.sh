#!/usr/bin/env bash
# Lays out a sample game install in a folder, for the demo and the tests,
# with the names of the product profile the updater was built with (see
# profile/game.profile; GAME, MAKER and the update files below are its):
#   appdata/MAKER/GAME.ini  the installer's settings, saying installed
#   game/                   the game: GAME.exe, an older copy of the first
#                           update file and the installer's Setup.dat (the
#                           other update files are new with this update)
#   update/                 the updater program and the new update files
# Usage: sample_install.sh FOLDER UPDATER_PROGRAM [PROFILE]
# PROFILE defaults to the copy the build keeps beside the program
# (profile/product.profile in its build folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=profile.sh
source "$here/profile.sh"
root=$1
program=$2
read_profile "${3:-$(build_profile "$(dirname "$program")")}"
game=$profile_game_name
maker=$profile_maker_folder

rm -rf "$root"
mkdir -p "$root/appdata/$maker" "$root/game" "$root/update"
root=$(cd "$root" && pwd)

printf '[INSTALL]\r\nIsInstall=1\r\nInstallFold=%s\r\n' "$root/game" >"$root/appdata/$maker/$game.ini"

printf 'MZ the game\n' >"$root/game/$game.exe"
record="F $game.exe;\r\n"
if [ ${#profile_update_files[@]} -gt 0 ]; then
  first=${profile_update_files[0]}
  printf '%s, first release\n' "${first%.*}" >"$root/game/$first"
  record+="F $first;\r\n"
fi
printf '%bD save;\r\n' "$record" >"$root/game/Setup.dat"

cp "$program" "$root/update/"
for name in "${profile_update_files[@]}"; do
  printf '%s, second release\n' "${name%.*}" >"$root/update/$name"
done
