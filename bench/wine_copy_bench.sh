#!/usr/bin/env bash
# update.exe's copy under Wine against the plain copy loop. In a fresh Wine
# prefix (the Wine suite's, tests/wine/prefix.sh), in the Japanese locale,
# a pending update whose first file holds 1 GiB of random bytes is applied
# into the same game folder, in each round, by:
#   copy_loop.exe      the reference: the plain copy loop with a window on
#                      the screen (65,532-byte ReadFile and WriteFile, one
#                      PeekMessageA, TranslateMessage and DispatchMessageA a
#                      chunk, one FlushFileBuffers, MoveFileExA over the
#                      game's copy), timed inside it;
#   update.exe         the build's, which checks no digests, driven by the
#                      suite's driver with the progress window shown, timed
#                      from the press of the run button until the done
#                      message is seen (the driver's log);
#   update.exe checked the same program built here with the digests of
#                      these update files (as a release is), which reads
#                      every byte once more before the copy, timed alike;
#   copy_flush.exe     Windows' own copy (CopyFileA, then FlushFileBuffers
#                      on the copy), timed inside it, shown beside them;
#   a small update     update.exe on update files of a few bytes, from
#                      another folder, timed as update.exe: what its run
#                      costs beyond the copy (the dialog's end, the checks,
#                      the other files and the record, each flushed, the
#                      done message, and the driver's 50 ms polling).
# The copy programs run under the driver too, which polls for windows
# meanwhile as it does while update.exe copies, so that every side shares
# the two processors with the same.
# The sides take turns at going first, each starts with the previous one's
# pages on the disk (sync), and every copy is compared with the update file.
# The ratios printed are the medians of the rounds' ratios of throughput
# against the copy loop (goals: update.exe 0.9 or above, checked 0.7 or
# above), and beside them the ratio of the sides' best rounds: on a shared
# machine a run under Wine takes either its time or about twice it, as
# the processors are free or not when each pumped message gives up its
# turn, and the best rounds compare the two when both had them free.
# Everything is removed afterwards.
#
# Every process of the prefix (the Wine server, the programs, the driver)
# runs on one processor. Under Wine each PeekMessageA is a round trip to
# the Wine server: on one processor that is a switch from one process to
# the other, but on two processors of a virtual machine, where an idle
# processor sleeps, each one is a wake-up of the other processor, and the
# same copy loop then takes twice its time or more (2.3 s for 1 GiB here,
# against 1.05 s). Where the scheduler puts the two is chance, so without
# this every side's time would be one or the other, round by round. Both
# sides of every ratio run alike, so the ratio holds either way;
# --any-processor lets the system place them, to see it.
#
# Usage: bench/wine_copy_bench.sh [--sparse] [--cold] [--any-processor] [WINDOWS_BUILD_FOLDER [ROUNDS [BYTES]]]
#   build/windows, 5 rounds and 1 GiB by default; build the windows preset
#   first. --sparse makes the update file a sparse one (holes, which read as
#   zeros without touching the disk) rather than random bytes, for sizes
#   too large to write out; --cold takes the update file out of the page
#   cache before every side (fadvise through dd's nocache), so that each
#   reads it from the disk.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../scripts/profile.sh
source "$root/scripts/profile.sh"
# shellcheck source=../tests/wine/prefix.sh
source "$root/tests/wine/prefix.sh"

sparse=0 cold=0 one_processor=1
while [ $# -gt 0 ]; do
  case $1 in
    --sparse) sparse=1 && shift ;;
    --cold) cold=1 && shift ;;
    --any-processor) one_processor=0 && shift ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$root/build/windows}" && pwd) || exit 1
rounds=${2:-11}
file_bytes=${3:-$((1 << 30))}

wine_available wine_copy_bench
for program in update.exe wine_driver.exe copy_flush.exe copy_loop.exe; do
  [ -f "$build/$program" ] || { echo "wine_copy_bench: $build/$program is missing; build the windows preset"; exit 1; }
done
read_profile "$(build_profile "$build")" || exit 1
[ ${#profile_update_files[@]} -gt 0 ] || { echo "wine_copy_bench: the profile names no update file"; exit 1; }

wine_prepare "$build/wine_driver.exe" "$build/update.exe" "$build/copy_flush.exe" "$build/copy_loop.exe"
wine_make_prefix ja_JP || exit 1
enter_locale ja_JP || exit 1
placement="the system places them"
if [ $one_processor = 1 ] && command -v taskset >/dev/null; then
  # The Wine server ends, and starts again on the next Wine command, from
  # taskset, on the last processor, as does every program after it.
  processor=$(($(nproc) - 1))
  as_wine_user "${wine_env[@]}" wineserver -k
  as_wine_user "${wine_env[@]}" wineserver -w
  wine_env+=(taskset -c "$processor")
  placement="every process of the prefix on processor $processor of $(nproc)"
fi
# shellcheck source=../tests/wine/world.sh
source "$root/tests/wine/world.sh"
# shellcheck source=../tests/wine/windows.sh
source "$root/tests/wine/windows.sh"

# The update: the first file's new release is real bytes, not a sparse
# file, so that reading it and writing its copy is real work; or, with
# --sparse, holes.
lay_out pending
source_file=$(c "update/$first_file")
if [ $sparse = 1 ]; then
  echo "Making C:\\update\\$first_file a sparse file of $file_bytes bytes"
  rm -f "$source_file" && truncate -s "$file_bytes" "$source_file"
else
  echo "Writing $file_bytes random bytes to C:\\update\\$first_file"
  head -c "$file_bytes" /dev/urandom >"$source_file"
fi
give_to_wine_user "$(c update)"

# update.exe with the digests of these very update files, built in a build
# folder of its own as a release builds it, beside the other.
echo "Building update.exe with the update files' digests"
checked_build=$work/checked-build
if ! (cd "$root" && cmake --preset windows -B "$checked_build" -DPRODUCT_PROFILE="$(build_profile "$build")" \
  -DUPDATE_FILES_FOLDER="$(c update)" && cmake --build "$checked_build" --target update) >"$work/build.log" 2>&1; then
  echo "wine_copy_bench: the build with digests failed"
  tail -20 "$work/build.log"
  exit 1
fi
cp "$checked_build/update.exe" "$(c update/update-checked.exe)"
give_to_wine_user "$(c update)"
# The small update: update.exe beside the update files' new releases, of a
# few bytes each.
mkdir -p "$(c small)"
cp "$work/bin/update.exe" "$(c small/update.exe)"
for file in "${update_files[@]}"; do printf '%b' "$(new_copy "$file")" >"$(c "small/$file")"; done
give_to_wine_user "$(c small)"

log=$work/bench
mkdir -p "$log"
give_to_wine_user "$log"
# A copy of several gigabytes may take minutes before the done message. A
# small update shows no progress window.
cat >"$log/steps" <<'EOF_'
window
press 6
window
press 1
window
window 900
press 1
EOF_
cat >"$log/small_steps" <<'EOF_'
window
press 6
window
press 1
window
press 1
EOF_

# The game as installed, with the first release of every update file and
# the installer's record, so that the update is pending again; the pages
# written before are put on the disk, and with --cold the update file is
# taken out of the page cache.
reinstall_game() {
  local file
  for file in "${update_files[@]}"; do printf '%b' "$(old_copy "$file")" >"$(c "game/$file")"; done
  printf '%b' "$installer_record" >"$(c game/Setup.dat)"
  give_to_wine_user "$(c game)"
  sync
  [ $cold = 0 ] || dd if="$source_file" iflag=nocache count=0 status=none
}
copied_whole() { cmp -s "$(c "game/$first_file")" "$source_file"; }

# Milliseconds update.exe (PROGRAM, a path on drive C:) took from the run
# button to the done message, from the driver's log (Wine ends its lines
# with CR LF); nothing when the run was not the expected one. STEPS names
# the driver's script.
update_exe_ms() {
  local program=$1 steps=$2
  reinstall_game
  wine_run 1200 wine "$(windows_path "$work/bin/wine_driver.exe")" "$(on_c "$program")" \
    "$(windows_path "$log/$steps")" "$(windows_path "$log/transcript")" >"$log/driver.log" 2>&1 || return 1
  grep -qF "\"$(as_shown "$profile_done_message")\"" "$log/transcript" || return 1
  if [ "$steps" = steps ]; then
    grep -q "class UpdateProgress" "$log/transcript" && copied_whole || return 1
  fi
  # The run button's press, and the first window after it that is not the
  # progress window.
  awk '{ sub(/\r$/, "") }
       $3 == "press" && $4 == "1" && !pressed { pressed = $1; next }
       pressed && $3 == "window" && !/ class UpdateProgress / { print $1 - pressed; exit }' "$log/driver.log"
}

# Milliseconds a copy program (copy_loop.exe or copy_flush.exe) took to
# copy the update file onto the game's copy of it, as it times itself. It
# runs under the driver too, which polls for windows meanwhile as it does
# while update.exe copies, so that every side shares the machine with the
# same.
program_ms() {
  reinstall_game
  local ms
  if [ "$1" = copy_loop.exe ]; then printf 'window\nexit\n'; else printf 'exit\n'; fi >"$log/copy_steps"
  ms=$(wine_run 1200 wine "$(windows_path "$work/bin/wine_driver.exe")" "$(windows_path "$work/bin/$1")" \
    "$(windows_path "$log/copy_steps")" "$(windows_path "$log/transcript")" "C:\\update\\$first_file" \
    "C:\\game\\$first_file" 2>"$log/copy.log" | tr -d '\r') || return 1
  grep -qx 'exit 0' "$log/transcript" && copied_whole || return 1
  echo "$ms"
}

side_ms() {
  case $1 in
    loop) program_ms copy_loop.exe ;;
    plain) update_exe_ms update/update.exe steps ;;
    checked) update_exe_ms update/update-checked.exe steps ;;
    windows) program_ms copy_flush.exe ;;
    small) update_exe_ms small/update.exe small_steps ;;
  esac
}

mib_per_s() { awk -v ms="$1" -v bytes="$file_bytes" 'BEGIN { printf "%.0f", bytes / 1048576 / (ms / 1000) }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

sides=(loop plain checked windows small)
declare -A ms best
plain_ratios=() checked_ratios=() windows_ratios=() small_times=()
where="in the page cache"
[ $sparse = 1 ] && where="sparse: its holes read without the disk"
[ $cold = 1 ] && where="taken out of the page cache before each side"
echo "Copying $file_bytes bytes from C:\\update to C:\\game, $rounds rounds (the update file $where; $placement); load: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  for turn in "${!sides[@]}"; do
    side=${sides[$(((round + turn) % ${#sides[@]}))]}
    ms[$side]=$(side_ms "$side")
    if [ -z "${ms[$side]}" ]; then
      echo "wine_copy_bench: round $round failed ($side)"
      sed 's/^/     /' "$log/transcript" "$log/copy.log" 2>/dev/null | tail -20
      exit 1
    fi
    { [ -z "${best[$side]:-}" ] || [ "${ms[$side]}" -lt "${best[$side]}" ]; } && best[$side]=${ms[$side]}
  done
  plain_ratios+=("$(ratio "${ms[loop]}" "${ms[plain]}")")
  checked_ratios+=("$(ratio "${ms[loop]}" "${ms[checked]}")")
  windows_ratios+=("$(ratio "${ms[loop]}" "${ms[windows]}")")
  small_times+=("${ms[small]}")
  printf 'round %d: copy loop %6d ms, update.exe %6d ms (%s), checked %6d ms (%s), CopyFileA and flush %6d ms, small update %4d ms\n' \
    "$round" "${ms[loop]}" "${ms[plain]}" "${plain_ratios[-1]}" "${ms[checked]}" "${checked_ratios[-1]}" \
    "${ms[windows]}" "${ms[small]}"
done
echo "best of $rounds rounds (load now: $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '  copy loop (reference)      %6d ms  %5s MiB/s\n' "${best[loop]}" "$(mib_per_s "${best[loop]}")"
printf '  update.exe                 %6d ms  %5s MiB/s\n' "${best[plain]}" "$(mib_per_s "${best[plain]}")"
printf '  update.exe with digests    %6d ms  %5s MiB/s\n' "${best[checked]}" "$(mib_per_s "${best[checked]}")"
printf '  CopyFileA and flush        %6d ms  %5s MiB/s\n' "${best[windows]}" "$(mib_per_s "${best[windows]}")"
printf '  a small update             %6d ms  (median %s ms): the run beyond its copy\n' "${best[small]}" \
  "$(median "${small_times[@]}")"
echo "ratios against the copy loop (its time / the side's): the median of $rounds rounds, and of the best rounds"
echo "  update.exe                 $(median "${plain_ratios[@]}")  $(ratio "${best[loop]}" "${best[plain]}")  (goal: 0.9 or above)"
echo "  update.exe with digests    $(median "${checked_ratios[@]}")  $(ratio "${best[loop]}" "${best[checked]}")  (goal: 0.7 or above)"
echo "  CopyFileA and flush        $(median "${windows_ratios[@]}")  $(ratio "${best[loop]}" "${best[windows]}")  (Windows' own copy, for comparison)"
