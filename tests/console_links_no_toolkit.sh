#!/usr/bin/env bash
# The console executable must start without the window toolkit or the drawing libraries: they
# come with rastrel-gui.so and rastrel-overlay.so, loaded only when needed. The window module
# must bring the toolkit, so the check is known to look at the right files.
#
#   tests/console_links_no_toolkit.sh build-folder
set -euo pipefail
build=$1
heavy='gtk|wx_|libwx|gdk|cairo|pango|fontconfig|harfbuzz|libX11|libxcb|libarchive'
# Read whole before grepping: grep stopping early would fail the pipe under pipefail.
console=$(ldd "$build/rastrel")
module=$(ldd "$build/rastrel-gui.so")
if grep -Ei "$heavy" <<<"$console"; then
  echo "FAIL: $build/rastrel links the libraries above" >&2
  exit 1
fi
grep -q libwx_gtk3u_core <<<"$module" || { echo "FAIL: rastrel-gui.so has no toolkit" >&2; exit 1; }
echo "console links no toolkit: 1 passed, 0 failed"
