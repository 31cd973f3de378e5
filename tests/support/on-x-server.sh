#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), bare or under a window manager that frames
# the windows after they show, as an operator's desktop does, or on a Wayland compositor of its
# own (weston, headless, with its panel at the top), alone or with its X server (XWayland):
#   on-x-server.sh [--runs N] [--scale F] none|icewm|openbox|fluxbox|weston|weston-xwayland WIDTHxHEIGHT command [args...]
# --runs N runs the command N times over, each a process of its own (how a window first meets the
# window manager is a race), and fails when any run fails. --scale F runs it with Qt scaling its
# pixels by F (QT_SCALE_FACTOR), as on a high-density screen.
# icewm keeps its taskbar at the bottom of the screen; openbox runs with a tint2 panel that
# reserves a strip at the top, so that the working area does not start at y = 0; fluxbox runs with
# its own toolbar, and orders the events of a click that activates a window apart from the other
# two. Under weston the command runs on Wayland, or with weston-xwayland on its X server; neither tells a program what
# the panel takes, so the area it leaves is handed to the tests in ZAN_TEST_WORKING_AREA. Without
# weston the run is reported skipped.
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
  fluxbox) tools+=(fluxbox) ;;
  weston) tools=(weston weston-debug) ;;
  weston-xwayland) tools=(weston weston-debug Xwayland xprop) ;;
  *) fail "no such window manager set-up" ;;
esac
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    case "$wm" in
      weston*) echo "[  SKIPPED ] $tool is not installed (./scripts/deps.sh installs it)"; exit 0 ;;
      *) fail "$tool is not installed (./scripts/deps.sh installs it)" ;;
    esac
  fi
done

home=$(mktemp -d)
# The process of each part of the set-up: xvfb, wm, panel.
declare -A pid_of
# A process that has not ended (a zombie has).
alive() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 1)
  [ -n "$state" ] && [ "$state" != Z ]
}
# The processes given and every process under them, parents first.
tree() {
  ps -e -o pid=,ppid= | awk -v roots="$*" '{ kids[$2] = kids[$2] " " $1 }
    END { n = split(roots, q, " ")
      for (i = 1; i <= n; i++) { print q[i]; m = split(kids[q[i]], k, " "); for (j = 1; j <= m; j++) q[++n] = k[j] } }'
}
# Stops the processes given and their descendants, listed before any is signalled: once a parent is
# gone its children are re-parented and no longer found. SIGTERM, up to three seconds to end, then
# SIGKILL and up to two more seconds. One that never ends (a process stuck in the kernel) is left
# unwaited for, so the stop itself can never hang.
stop() {
  [ $# -gt 0 ] || return 0
  set -- $(tree "$@")
  local p deadline=$((SECONDS + 3))
  for p; do kill "$p" 2>/dev/null || true; done
  for p; do while alive "$p" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done; done
  deadline=$((SECONDS + 2))
  for p; do if alive "$p"; then kill -KILL "$p" 2>/dev/null || true; fi; done
  for p; do
    while alive "$p" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if ! alive "$p"; then wait "$p" 2>/dev/null || true; fi
  done
  return 0
}
# The moment the last run of the command ended, for the time the stop took after it.
ended=""
# The run of the command under way, the leader of a process group of its own that holds what it
# leaves behind.
command_pid=""
# A run cut short first, then the window manager and its panel, then their server: fluxbox, left
# without its X server, can block SIGTERM and sleep for good.
cleanup() {
  stop ${command_pid:+$(pgrep -g "$command_pid") ${follower:-}} ${pid_of[panel]:-} ${pid_of[wm]:-}
  stop ${pid_of[xvfb]:-} ${pid_of[weston]:-}
  rm -rf "$home"
  if [ -n "$ended" ]; then
    echo "x-server test ($wm): set-up stopped $(awk -v a="$(date +%s.%N)" -v b="$ended" 'BEGIN { printf "%.1f", a - b }') s after the command"
  fi
}
trap cleanup EXIT

# A probe of the set-up gives up after 5 s: against a server that froze, xprop and weston-debug
# would wait for its answer for good. In the foreground, so that Ctrl-C reaches it.
probe() { timeout --foreground -k 1 5 "$@"; }

# Polls a check every 0.1 s for at most $1 seconds of the clock, however long each poll takes on a
# loaded machine: 0 once it holds, 1 when the time is up, or the check's own status above 1.
within() {
  local deadline=$((SECONDS + $1)) status
  shift
  while :; do
    status=0
    "$@" || status=$?
    [ "$status" = 1 ] || return "$status"
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Starts a part of the set-up through start_PROGRAM and waits up to 20 s for its check. A part that
# exits before it is up is started again, three starts in all, each exit noted in its log.
bring_up() {
  local part=$1 check=$2 program=$3 status
  for _ in 1 2 3; do
    "start_$program"
    pid_of[$part]=$!
    status=0
    within 20 running "$part" "$check" || status=$?
    [ "$status" = 2 ] || return "$status"
    status=0
    wait "${pid_of[$part]}" || status=$?
    unset "pid_of[$part]"
    echo "x-server test ($wm): $program exited at start (status $status)" | tee -a "$home/$part.log" >&2
  done
  return 1
}
# 0 once the check holds, 1 while the part runs without it, 2 once the part has exited.
running() {
  kill -0 "${pid_of[$1]}" 2>/dev/null || return 2
  "$2" || return 1
}

# The working area as the window manager publishes it: x y width height.
workarea() { probe xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'; }
# A window manager is there while the root names its check window and that window names itself:
# the root's half outlives a window manager that died, as this server never resets.
wm_up() {
  local id
  id=$(probe xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # *\(0x[0-9a-f]*\).*/\1/p') || return 1
  [ -n "$id" ] && probe xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $id\$"
}
# The server picks a free display and writes its number. It never resets: by default it does when
# its last client leaves, and drops every client still in its handshake, so a probe of the set-up
# leaving just as the window manager or the panel connected took that one down.
start_Xvfb() {
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$home/display" 2>>"$home/xvfb.log" &
}
# Up once the number is written out and a client has its answer there.
xvfb_up() {
  [ -s "$home/display" ] && [ "$(wc -l <"$home/display")" -ge 1 ] || return 1
  DISPLAY=":$(head -n 1 "$home/display")" probe xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}
# weston, headless, in a runtime folder of its own, with the debug protocol that shows its scene.
start_weston() {
  local x=()
  [ "$wm" = weston-xwayland ] && x=(--xwayland)
  HOME="$home" XDG_RUNTIME_DIR="$home/run" weston --backend=headless-backend.so --width="${size%x*}" --height="${size#*x}" \
    --socket=wayland-zan --idle-time=0 --no-config --debug --log="$home/weston.log" "${x[@]}" >>"$home/weston.err" 2>&1 &
}
scene() { XDG_RUNTIME_DIR="$home/run" WAYLAND_DISPLAY=wayland-zan probe weston-debug scene-graph 2>/dev/null; }
# The panel's view in the scene: x1 y1 x2 y2.
panel() { scene | sed -n '/panel for output/,/position/s/.*position: (\(-*[0-9]*\), \(-*[0-9]*\)) -> (\(-*[0-9]*\), \(-*[0-9]*\)).*/\1 \2 \3 \4/p'; }
# Up once its scene shows the panel laid out (its view first shows with no size), and with
# XWayland once weston's X11 window manager runs.
weston_up() {
  local x1 y1 x2 y2
  read -r x1 y1 x2 y2 <<<"$(panel)"
  [ -n "$y2" ] && [ "$x2" -gt "$x1" ] && [ "$y2" -gt "$y1" ] || return 1
  [ "$wm" = weston ] && return 0
  local display
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$home/weston.log" | tail -n 1)
  [ -n "$display" ] && DISPLAY=$display wm_up && echo "$display" >"$home/display"
}

case "$wm" in
  weston*)
    # XWayland's socket goes where every X server's does; weston picks a free display for it.
    if [ "$wm" = weston-xwayland ] && [ ! -d /tmp/.X11-unix ]; then
      mkdir -m 1777 /tmp/.X11-unix || fail "/tmp/.X11-unix is missing and cannot be made"
    fi
    mkdir -m 700 "$home/run"
    bring_up weston weston_up weston || fail "weston did not start with its panel: $(tail -n 5 "$home"/weston.*)"
    read -r px1 py1 px2 py2 <<<"$(panel)"
    width=${size%x*} height=${size#*x}
    if [ "$py1" -le 0 ]; then area="0,$py2,$width,$((height - py2))"; else area="0,0,$width,$py1"; fi
    [ "$px1" -le 0 ] && [ "$px2" -ge "$width" ] || fail "the panel is not across the screen: $px1 $py1 $px2 $py2"
    export ZAN_TEST_WORKING_AREA=$area
    ;;
  *)
    bring_up xvfb xvfb_up Xvfb || fail "Xvfb did not start: $(cat "$home/xvfb.log")" ;;
esac
if [ "$wm" = weston ]; then
  export XDG_RUNTIME_DIR="$home/run" WAYLAND_DISPLAY=wayland-zan
  unset DISPLAY
  platform=wayland
else
  export DISPLAY=":$(head -n 1 "$home/display" | tr -d :)"
  platform=xcb
fi

# Ready once the window manager is there and the panel has taken its strip.
ready() {
  wm_up || return 1
  read -r _ y _ h <<<"$(workarea)" || return 1
  [ -n "${h:-}" ] || return 1
  case "$wm" in
    icewm) [ "$h" -lt "${size#*x}" ] ;;
    openbox) [ "$y" -gt 0 ] ;;
  esac
}
# openbox has started once it runs its start-up command. A window that asks to be mapped while it
# is still starting can stay unmapped for good, so the panel waits for that.
openbox_up() { wm_up && [ -e "$home/openbox-started" ]; }

# A fresh home: the window manager's defaults, not a user's preferences.
start_icewm() { HOME="$home" icewm >>"$home/wm.log" 2>&1 & }
start_openbox() {
  rm -f "$home/openbox-started"
  HOME="$home" openbox --startup "touch $home/openbox-started" >>"$home/wm.log" 2>&1 &
}
start_fluxbox() { HOME="$home" fluxbox >>"$home/wm.log" 2>&1 & }
start_tint2() { HOME="$home" tint2 -c "$home/tint2rc" >>"$home/panel.log" 2>&1 & }
case "$wm" in
  icewm) bring_up wm ready icewm || fail "it did not start with its panel on $DISPLAY: $(tail -n 5 "$home"/*.log)" ;;
  fluxbox) bring_up wm ready fluxbox || fail "it did not start on $DISPLAY: $(tail -n 5 "$home"/*.log)" ;;
  openbox)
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
    { bring_up wm openbox_up openbox && bring_up panel ready tint2; } ||
      fail "it did not start with its panel on $DISPLAY: $(tail -n 5 "$home"/*.log)" ;;
esac
wm_pid=${pid_of[wm]:-${pid_of[weston]:-}}
if [ "$wm" = weston-xwayland ]; then
  # Wayland beside the X server, as in a desktop's Wayland session.
  export XDG_RUNTIME_DIR="$home/run" WAYLAND_DISPLAY=wayland-zan
fi
if [ "$wm" != none ]; then
  # The tests ask for a window manager: without one they fail rather than check a bare server.
  export ZAN_TEST_WINDOW_MANAGER="$wm"
fi
if [ "$wm" = weston ]; then
  echo "on Wayland ($size) under weston: working area $ZAN_TEST_WORKING_AREA"
else
  echo "on $DISPLAY ($size) under $wm: $(probe xprop -root _NET_WORKAREA 2>/dev/null || echo 'no working area')${ZAN_TEST_WORKING_AREA:+, panel leaves $ZAN_TEST_WORKING_AREA}"
fi

# Qt's desktop services on X11 keep a D-Bus buffer to the end, which LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Qt's pixels as the server counts them, or scaled as --scale asks: never by a developer's own
# scaling settings.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_USE_PHYSICAL_DPI QT_FONT_DPI
if [ -n "$scale" ]; then export QT_SCALE_FACTOR="$scale"; fi
for run in $(seq "$runs"); do
  [ "$runs" = 1 ] || echo "run $run of $runs"
  # Its output goes to a file that a follower streams until the command itself ends: a pipe would
  # hold the script for as long as any child the command leaves behind. What it leaves is stopped
  # with its process group (not a session, whose leader would take the first terminal the tests
  # open as its own).
  # The file is there before the follower opens it, and a command run from a terminal reads
  # nothing there, being no longer in its foreground.
  : >"$home/out"
  set -m
  QT_QPA_PLATFORM=$platform "$@" >>"$home/out" 2>&1 </dev/null &
  command_pid=$!
  set +m
  tail -n +1 -s 0.02 -f --pid="$command_pid" "$home/out" &
  follower=$!
  status=0
  wait "$command_pid" || status=$?
  ended=$(date +%s.%N)
  wait "$follower" || true
  if kill -0 -- "-$command_pid" 2>/dev/null; then stop $(pgrep -g "$command_pid"); fi
  command_pid="" follower=""
  [ "$status" = 0 ] || fail "run $run of $runs failed (exit status $status)"
  # A run whose fonts are not installed skips every test, and says so.
  grep -q -E '^\[  (PASSED  \] [1-9]|SKIPPED \] )' "$home/out" || fail "no test ran"
  if [ -n "$wm_pid" ] && ! kill -0 "$wm_pid" 2>/dev/null; then fail "the window manager went away during the run"; fi
done
