#!/usr/bin/env bash
# Runs a command on the (virtual) display with a window manager beside it, as on a desktop:
# maximising and minimising a window are the window manager's work.
#
#   tests/gui/with_window_manager.sh command [arguments...]
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
# Ready when it has announced itself on the root window; at most 10 s.
for ((i = 0; i < 200; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { echo "the window manager did not start" >&2; exit 1; }
  sleep 0.05
done
"$@"
