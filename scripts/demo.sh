#!/usr/bin/env bash
# Builds the Linux updater and runs it on a sample game install laid out
# afresh in scratch/sample. Answer its questions in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null || ! dpkg -s libgtest-dev >/dev/null 2>&1; then
  scripts/setup.sh
fi
echo "Building the Linux updater (the first time takes a minute)..."
cmake --preset linux >/dev/null
cmake --build --preset linux --target updater >/dev/null

scripts/sample_install.sh scratch/sample build/linux/updater
sample=$(cd scratch/sample && pwd)
# The names are the profile's the updater was built with.
# shellcheck source=profile.sh
source scripts/profile.sh
read_profile "$(build_profile build/linux)"
files=("${profile_update_files[@]}")
cat <<TEXT
A sample install of the game lies in $sample:
  appdata/$profile_maker_folder/$profile_game_name.ini
      the installer's settings (installed in game/)
  game/
      the game, with an older ${files[0]:-(no update file)} and Setup.dat
  update/
      the updater and the new ${files[*]}
Answer "yes" (or はい) to the first question, "run" (or 実行) in the dialog
and "ok" to the last message to apply the update. An empty line presses the
default button, which each prompt names.
TEXT
APPDATA="$sample/appdata" "$sample/update/updater" && status=0 || status=$?
echo
case $status in
  1) meaning="it gives 1 at every end after the save-data question, whether or not the update was applied; its last message above says how the update went" ;;
  0) meaning="the save-data question was answered No, so nothing was looked at or changed" ;;
  255) meaning="no application-data folder was found (the updater returns -1)" ;;
  *) meaning="this is none of the updater's own exit codes" ;;
esac
echo "The updater ended with exit code $status: $meaning."
echo
echo "The game folder now holds:"
ls -l "$sample/game"
echo "and its Setup.dat reads:"
cat "$sample/game/Setup.dat" | tr -d '\r'
