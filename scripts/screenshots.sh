#!/usr/bin/env bash
# Takes the README's pictures of update.exe under Wine: in Japanese (the
# save-data question, the folder browser, the confirmation dialog and the
# progress window) into docs/screenshots/, and in English, as a player with
# an English Windows sees them (the save-data question and the confirmation
# dialog), into docs/screenshots/en/. Needs what scripts/setup.sh installs
# for the Wine suite.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
bash tests/wine/run.sh --locale ja_JP --shots docs/screenshots build/windows
bash tests/wine/run.sh --locale en_US --shots docs/screenshots/en build/windows
