#!/usr/bin/env bash
# Takes the README's pictures of update.exe under Wine: in Japanese (the
# save-data question, the folder browser, the confirmation dialog and the
# progress window) into docs/screenshots/; the game's Japanese texts as a
# player with an English Windows sees them (the save-data question and the
# confirmation dialog) into docs/screenshots/english-windows/; and the
# English texts of a profile that has them (tests/profiles/second.profile:
# the save-data question, the confirmation dialog and the done message), as
# an English Windows shows them, into docs/screenshots/english-texts/.
# Needs what scripts/setup.sh installs for the Wine suite.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
cmake --preset windows-second >/dev/null
cmake --build --preset windows-second >/dev/null
bash tests/wine/run.sh --locale ja_JP --shots docs/screenshots build/windows
bash tests/wine/run.sh --locale en_US --shots docs/screenshots/english-windows build/windows
bash tests/wine/run.sh --locale en_US --shots docs/screenshots/english-texts build/windows-second
