#!/usr/bin/env bash
# update.exe's copy under Wine against Wine's own: in a fresh Wine prefix
# (the Wine suite's, tests/wine/prefix.sh), in the Japanese locale, a
# pending update whose first file holds 1 GiB of random bytes is applied by
# update.exe, driven by the suite's driver (the progress window shown;
# timed from the press of the run button until the done message is seen,
# by the driver's log), and the same file is copied from the same update
# folder into the same game folder by copy_flush.exe (CopyFileA, then
# FlushFileBuffers on the copy, timed inside it). The rounds alternate
# which side goes first, each side starts with the previous one's pages on
# the disk (sync), and the ratio printed is the median of the rounds'
# ratios of throughput (update.exe / Wine's copy; goal 0.5 or above).
# Everything is removed afterwards.
#
# Usage: bench/wine_copy_bench.sh [WINDOWS_BUILD_FOLDER [ROUNDS]]
#        (build/windows and 5 by default; build the windows preset first)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../scripts/profile.sh
source "$root/scripts/profile.sh"
# shellcheck source=../tests/wine/prefix.sh
source "$root/tests/wine/prefix.sh"

build=$(cd "${1:-$root/build/windows}" && pwd) || exit 1
rounds=${2:-5}
file_bytes=$((1 << 30))

wine_available wine_copy_bench
for program in update.exe wine_driver.exe copy_flush.exe; do
  [ -f "$build/$program" ] || { echo "wine_copy_bench: $build/$program is missing; build the windows preset"; exit 1; }
done
read_profile "$(build_profile "$build")" || exit 1
[ ${#profile_update_files[@]} -gt 0 ] || { echo "wine_copy_bench: the profile names no update file"; exit 1; }

wine_prepare "$build/wine_driver.exe" "$build/update.exe" "$build/copy_flush.exe"
wine_make_prefix ja_JP || exit 1
enter_locale ja_JP || exit 1
# shellcheck source=../tests/wine/world.sh
source "$root/tests/wine/world.sh"
# shellcheck source=../tests/wine/windows.sh
source "$root/tests/wine/windows.sh"

# The update: the first file's new release is 1 GiB of real bytes, not a
# sparse file, so that reading it and writing its copy is real work.
lay_out pending
echo "Writing 1 GiB of random bytes to C:\\update\\$first_file"
head -c "$file_bytes" /dev/urandom >"$(c "update/$first_file")"
give_to_wine_user "$(c update)"
log=$work/bench
mkdir -p "$log"
give_to_wine_user "$log"
cat >"$log/steps" <<'EOF_'
window
press 6
window
press 1
window
window
press 1
EOF_

# The game as installed, with the first release of every update file and
# the installer's record, so that the update is pending again.
reinstall_game() {
  local file
  for file in "${update_files[@]}"; do printf '%b' "$(old_copy "$file")" >"$(c "game/$file")"; done
  printf '%b' "$installer_record" >"$(c game/Setup.dat)"
  give_to_wine_user "$(c game)"
}

# Milliseconds update.exe took from the run button to the done message,
# from the driver's log; nothing when the run was not the expected one.
update_exe_ms() {
  reinstall_game
  sync
  wine_run 300 wine "$(windows_path "$work/bin/wine_driver.exe")" 'C:\update\update.exe' \
    "$(windows_path "$log/steps")" "$(windows_path "$log/transcript")" >"$log/driver.log" 2>&1 || return 1
  grep -q "class UpdateProgress" "$log/transcript" &&
    grep -qF "\"$(as_shown "$profile_done_message")\"" "$log/transcript" &&
    cmp -s "$(c "game/$first_file")" "$(c "update/$first_file")" || return 1
  # The run button's press, and the first window after the progress window.
  awk '$3 == "press" && $4 == "1" && !pressed { pressed = $1 }
       $3 == "window" && / class UpdateProgress / { copying = 1; next }
       copying && $3 == "window" { print $1 - pressed; exit }' "$log/driver.log"
}

# Milliseconds Wine's copy and flush of the same file took, onto the game's
# copy of it.
copy_flush_ms() {
  reinstall_game
  sync
  local ms
  ms=$(wine_run 300 wine "$(windows_path "$work/bin/copy_flush.exe")" "C:\\update\\$first_file" \
    "C:\\game\\$first_file" 2>"$log/copy.log" | tr -d '\r') || return 1
  cmp -s "$(c "game/$first_file")" "$(c "update/$first_file")" || return 1
  echo "$ms"
}

mib_per_s() { awk -v ms="$1" -v bytes="$file_bytes" 'BEGIN { printf "%.0f", bytes / 1048576 / (ms / 1000) }'; }

echo "Copying 1 GiB from C:\\update to C:\\game, $rounds rounds"
ratios=()
best_update=0 best_copy=0
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then
    update_ms=$(update_exe_ms) && copy_ms=$(copy_flush_ms)
  else
    copy_ms=$(copy_flush_ms) && update_ms=$(update_exe_ms)
  fi
  if [ -z "${update_ms:-}" ] || [ -z "${copy_ms:-}" ]; then
    echo "wine_copy_bench: round $round failed"
    sed 's/^/     /' "$log/transcript" "$log/copy.log" 2>/dev/null | tail -20
    exit 1
  fi
  ratio=$(awk -v u="$update_ms" -v c="$copy_ms" 'BEGIN { printf "%.2f", c / u }')
  ratios+=("$ratio")
  printf 'round %d: update.exe %5d ms (%s MiB/s), CopyFileA and flush %5d ms (%s MiB/s), ratio %s\n' \
    "$round" "$update_ms" "$(mib_per_s "$update_ms")" "$copy_ms" "$(mib_per_s "$copy_ms")" "$ratio"
  { [ "$best_update" = 0 ] || [ "$update_ms" -lt "$best_update" ]; } && best_update=$update_ms
  { [ "$best_copy" = 0 ] || [ "$copy_ms" -lt "$best_copy" ]; } && best_copy=$copy_ms
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
echo "best: update.exe $(mib_per_s "$best_update") MiB/s, CopyFileA and flush $(mib_per_s "$best_copy") MiB/s"
echo "ratio (update.exe / Wine's copy, median of $rounds rounds): $median (goal: 0.5 or above)"
