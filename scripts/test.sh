#!/usr/bin/env bash
# Sets up what is missing, builds both programs and runs every test; then
# runs the Linux suite again under the sanitizers, and each fuzz target for
# 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --preset linux >/dev/null
cmake --build --preset linux
ctest --preset linux

# Once more with a second product profile (another game, maker folder and
# three update files): the build, the resources and every suite follow the
# profile, so a maker's change to it breaks nothing.
cmake --preset windows-second >/dev/null
cmake --build --preset windows-second
cmake --preset linux-second >/dev/null
cmake --build --preset linux-second
ctest --preset linux-second

# A sanitizer's report fails its test with exit code 86.
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan
ctest --preset linux-asan
scripts/fuzz.sh 30
