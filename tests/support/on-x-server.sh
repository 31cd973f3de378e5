#!/usr/bin/env bash
# Runs a command on an X server of its own under a window manager that draws title bars and
# keeps a taskbar (IceWM), as an operator's desktop frames the console's windows.
#   under-window-manager.sh WIDTHxHEIGHT command [args...]
set -euo pipefail
size=$1
shift
fail() { echo "window-manager test: $*" >&2; exit 1; }
for tool in Xvfb icewm xprop; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (./scripts/deps.sh installs it)"
done

home=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.1; done
[ -s "$home/display" ] || fail "Xvfb did not start: $(cat "$home/xvfb.log")"
export DISPLAY=":$(head -n 1 "$home/display")"

# A fresh home: the window manager's defaults, not a user's preferences.
HOME="$home" icewm >"$home/icewm.log" 2>&1 &
pids+=($!)
height=${size#*x}
ready=0
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
     area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *[0-9]*, *[0-9]*, *[0-9]*, *\([0-9]*\).*/\1/p') &&
     [ -n "$area" ] && [ "$area" -lt "$height" ]; then
    ready=1
    break
  fi
  sleep 0.1
done
[ "$ready" = 1 ] || fail "icewm did not start with its taskbar on $DISPLAY: $(tail -n 5 "$home/icewm.log")"
echo "under icewm on $DISPLAY ($size): $(xprop -root _NET_WORKAREA)"

# Qt's desktop services on X11 keep a D-Bus buffer to the end, which LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
set +e
QT_QPA_PLATFORM=xcb "$@" 2>&1 | tee "$home/out"
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] || exit "$status"
grep -q '^\[  PASSED  \] [1-9]' "$home/out" || fail "no test ran"
