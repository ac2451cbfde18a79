#!/usr/bin/env bash
# The whole windowed run through the real program on a display: started as a file manager's
# "Open With" would (a folder and a file, no -i), it opens its window with the files listed,
# is closed through the window manager, ends with exit code 0 and leaves its settings with the
# proposed output folder. A second copy started meanwhile is refused with exit code 3. The
# next run opens with those settings.
#
#   tests/gui/windowed_run_e2e.sh path/to/rastrel   (on a display with a window manager)
set -euo pipefail
rastrel=$1
scratch=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch
mkdir -p "$scratch/in/tree/sub" "$scratch/config"
printf 'II*\0one' >"$scratch/in/tree/sub/a.tif"
printf 'II*\0two' >"$scratch/in/b.tif"
config=$scratch/config/Pixvane/zembrat/config.ini

fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits up to 20 s for a condition given as a command.
wait_for() {
  for ((i = 0; i < 200; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}
window_open() { wmctrl -l | grep 'Rastrel 3.3' >/dev/null; }
window_gone() { ! wmctrl -l | grep 'Rastrel 3.3' >/dev/null; }
# The inner width the window manager reports (the outer width less the frame's borders).
window_wider_than() { (($(wmctrl -lG | awk '/Rastrel 3.3/ { print $5 }') > $1)); }

(cd "$scratch" && exec "$rastrel" in/tree "$scratch/in/b.tif") >"$scratch/out" 2>"$scratch/err" &
pid=$!
wait_for window_open || fail "the window did not open: $(cat "$scratch/err")"

set +e
"$rastrel" -q >/dev/null 2>"$scratch/second"
second=$?
set -e
[[ $second == 3 ]] || fail "a second copy ended with $second"
grep -q 'Another copy of Rastrel 3.3 is running' "$scratch/second" || fail "second copy said: $(cat "$scratch/second")"

wmctrl -c 'Rastrel 3.3'
wait_for window_gone || fail "the window did not close"
set +e
wait "$pid"
code=$?
set -e
[[ $code == 0 ]] || fail "exit code $code: $(cat "$scratch/err")"
[[ ! -s $scratch/out ]] || fail "standard output: $(cat "$scratch/out")"
[[ -f $config ]] || fail "no settings file at $config"
grep -q "^Recent Out Folders = $scratch/in/tree/"$'\r'"\$" "$config" || fail "history: $(grep 'Recent Out' "$config")"
grep -q '^IsMaximized = 0' "$config" || fail "window state not saved"

# The next run starts from that file: with nothing named it keeps the history, and what it
# saves is what it loaded (a hand-made key it does not know aside).
sed -i 's/^Width = .*/Width = 640\r/' "$config"
"$rastrel" >"$scratch/out" 2>"$scratch/err" &
pid=$!
wait_for window_open || fail "the window did not open again: $(cat "$scratch/err")"
# The window manager may list the window before its first size has arrived.
wait_for window_wider_than 600 || fail "the window did not open at the saved width: $(wmctrl -lG)"
wmctrl -c 'Rastrel 3.3'
set +e
wait "$pid"
code=$?
set -e
[[ $code == 0 ]] || fail "second run: exit code $code: $(cat "$scratch/err")"
grep -q "^Recent Out Folders = $scratch/in/tree/"$'\r'"\$" "$config" || fail "history lost: $(grep 'Recent Out' "$config")"
grep -q '^Width = 640'$'\r' "$config" || fail "the saved width changed: $(grep '^Width' "$config")"
echo "windowed run: 1 passed, 0 failed"
