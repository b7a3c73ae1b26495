#!/usr/bin/env bash
# Each unit test binary of a build once more, as one process running all its tests in a random
# order. ctest runs every test in a process of its own; this finds the test that passes only
# alone or only after another. A failing binary's log names its seed: --gtest_shuffle
# --gtest_random_seed=N repeats that order. The binaries ctest runs under a private X server (and
# session bus) run under the same here.
# Usage: scripts/shuffled-unit-tests.sh [build folder]
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
logs=$build/shuffled
mkdir -p "$logs"
failed=()
while IFS= read -r binary; do
  name=$(basename "$binary")
  wrap=()
  case "$name" in
    menubar_tray_test) wrap=(env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session --) ;;
    settings_keyboard_test|settings_journey_test) wrap=(env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24") ;;
  esac
  if (cd "$(dirname "$binary")" && "${wrap[@]}" "./$name" --gtest_shuffle > "$logs/$name.log" 2>&1); then
    echo "shuffled: $name: $(grep -E '^\[  PASSED  \]' "$logs/$name.log" | tail -1)"
  else
    echo "shuffled: $name FAILED ($(grep -m1 'Randomizing tests' "$logs/$name.log"))"
    grep -E '^\[  FAILED  \]|Failure' "$logs/$name.log" | head -20
    failed+=("$name")
  fi
done < <(find "$build/tests" -name '*_test' -type f -executable \
           -not -path '*/e2e/*' -not -path '*/stress/*' -not -path '*/package/*' | sort)
if [ ${#failed[@]} -gt 0 ]; then
  echo "unit test binaries that failed as one shuffled process: ${failed[*]} (logs in $logs)"
  exit 1
fi
