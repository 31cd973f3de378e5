#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), bare or under a window manager that frames
# the windows after they show, as an operator's desktop does:
#   on-x-server.sh [--runs N] [--scale F] none|icewm|openbox WIDTHxHEIGHT command [args...]
# --runs N runs the command N times over, each a process of its own (how a window first meets the
# window manager is a race), and fails when any run fails. --scale F runs it with Qt scaling its
# pixels by F (QT_SCALE_FACTOR), as on a high-density screen.
# icewm keeps its taskbar at the bottom of the screen; openbox runs with a tint2 panel that
# reserves a strip at the top, so that the working area does not start at y = 0.
set -euo pipefail
runs=1 scale=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    *) break ;;
  esac
done
wm=$1 size=$2
shift 2
fail() { echo "x-server test ($wm): $*" >&2; exit 1; }
tools=(Xvfb xprop)
case "$wm" in
  none) ;;
  icewm) tools+=(icewm) ;;
  openbox) tools+=(openbox tint2) ;;
  *) fail "no such window manager set-up" ;;
esac
for tool in "${tools[@]}"; do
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

# The working area as the window manager publishes it: x y width height.
workarea() { xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'; }
# Ready once the window manager has said so and the panel has taken its strip.
ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || return 1
  read -r _ y _ h <<<"$(workarea)" || return 1
  [ -n "${h:-}" ] || return 1
  case "$wm" in
    icewm) [ "$h" -lt "${size#*x}" ] ;;
    openbox) [ "$y" -gt 0 ] ;;
  esac
}

# A fresh home: the window manager's defaults, not a user's preferences.
wm_pid=""
case "$wm" in
  icewm)
    HOME="$home" icewm >"$home/wm.log" 2>&1 &
    wm_pid=$!; pids+=($!) ;;
  openbox)
    HOME="$home" openbox >"$home/wm.log" 2>&1 &
    wm_pid=$!; pids+=($!)
    cat >"$home/tint2rc" <<'RC'
panel_items = T
panel_position = top center horizontal
panel_size = 100% 30
panel_layer = top
panel_dock = 0
strut_policy = follow_size
autohide = 0
wm_menu = 0
RC
    HOME="$home" tint2 -c "$home/tint2rc" >"$home/panel.log" 2>&1 &
    pids+=($!) ;;
esac
if [ "$wm" != none ]; then
  ok=0
  for _ in $(seq 100); do ready && { ok=1; break; }; sleep 0.1; done
  [ "$ok" = 1 ] || fail "it did not start with its panel on $DISPLAY: $(tail -n 5 "$home"/*.log)"
  # The tests ask for a window manager: without one they fail rather than check a bare server.
  export ZAN_TEST_WINDOW_MANAGER="$wm"
fi
echo "on $DISPLAY ($size) under $wm: $(xprop -root _NET_WORKAREA 2>/dev/null || echo 'no working area')"

# Qt's desktop services on X11 keep a D-Bus buffer to the end, which LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Qt's pixels as the server counts them, or scaled as --scale asks: never by a developer's own
# scaling settings.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_USE_PHYSICAL_DPI QT_FONT_DPI
if [ -n "$scale" ]; then export QT_SCALE_FACTOR="$scale"; fi
for run in $(seq "$runs"); do
  [ "$runs" = 1 ] || echo "run $run of $runs"
  set +e
  QT_QPA_PLATFORM=xcb "$@" 2>&1 | tee "$home/out"
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" = 0 ] || fail "run $run of $runs failed (exit status $status)"
  grep -q '^\[  PASSED  \] [1-9]' "$home/out" || fail "no test ran"
  if [ -n "$wm_pid" ] && ! kill -0 "$wm_pid" 2>/dev/null; then fail "the window manager went away during the run"; fi
done
