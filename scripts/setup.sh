#!/usr/bin/env bash
# Installs what building, testing and benchmarking need on Debian 12. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libfreeimage-dev libtiff-dev libjpeg-dev libpng-dev zlib1g-dev liblcms2-dev libgs-common
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev
  libtiff-tools imagemagick
  groff man-db bash-completion
  libwxgtk3.2-dev libarchive-dev xvfb xauth openbox x11-utils wmctrl libgtk-3-dev
  tango-icon-theme librsvg2-bin
)
"$(dirname "$0")/install-packages.sh" "${packages[@]}"
