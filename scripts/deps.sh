#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
need=(cmake g++ make pkg-config qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev xauth xvfb
      qt6-base-private-dev   # the tests deliver input through Qt's window-system interface
      fonts-wqy-microhei fonts-noto-cjk  # the Chinese fonts the windows are laid out with in the tests
      qt6-translations-l10n  # Qt's own Chinese: standard buttons and file dialogs
      xdg-utils              # xdg-open: opens a record file in the desktop's text viewer
      qt6ct                  # a desktop's colour schemes, dark and light, that the boxes' colours are checked in
      adwaita-qt6            # GNOME's widget styles for Qt, light, dark and high-contrast: the boxes are checked in them
      libxcb1-dev            # the X11 protocol: a window's frame as the window manager reports it
      libxcb-xtest0-dev      # the tests click through the X server, as a mouse does, for the window manager to see
      procps                 # ps and pgrep: the X-server tests stop every process of their set-ups
      icewm x11-utils        # a window manager with title bars and a taskbar for the placement tests
      openbox tint2          # a second one, with a panel at the top of the screen
      fluxbox                # a third, which orders focus and click events apart from the others
      qt6-wayland            # Qt on Wayland: a session with no X server
      weston xwayland        # a Wayland compositor with its X server for the placement tests
      clang libclang-rt-dev)  # clang and its libFuzzer runtime: the fuzz targets
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
