#!/usr/bin/env bash
# Checks that on-x-server.sh ends in time however its set-up behaves, with no process it started
# left running.
#   on-x-server-teardown.sh none|icewm|openbox|fluxbox|weston|weston-xwayland
# Its command sees its output shown while it runs, stops every part of the set-up with their
# children (SIGSTOP, which holds back SIGTERM as a process that blocks it does), leaves a child of
# its own behind that holds its output, and ends: the script must end within 10 s of it, and say
# truly how long it took.
#   on-x-server-teardown.sh --frozen-at root-check|check-window|working-area|scene SETUP
# The server freezes as the set-up first probes it there (xprop of the root's check window, of the
# window manager's own, of the working area; weston-debug of weston's scene): the script must give
# up on it ("did not start"), or go on without the answer where it can, within 45 s. That is the
# 20 s a part has to start, a probe's own limit, and the stop of the set-up, with time to spare.
#   on-x-server-teardown.sh --cut-short SETUP
# The script is cut short by its time-out while its command runs: it must leave nothing running.
set -euo pipefail
# Every process started under one run of on-x-server.sh carries this, even once re-parented.
mark=ZAN_TEARDOWN_RUN
# The on-x-server.sh process this one runs under: the outermost, as its subshells show as it does.
set_up_root() {
  local p=$$ root=""
  while p=$(awk '{ sub(/.*\) /, ""); print $2 }' "/proc/$p/stat") && [ "$p" -gt 1 ]; do
    case "$(sed -z -n 2p "/proc/$p/cmdline" | tr -d '\0')" in */on-x-server.sh) root=$p ;; esac
  done
  echo "$root"
}
# The processes under on-x-server.sh as "pid name": the set-up's parts with their children, and a
# probe under way; not this process nor the ones given, with their children.
set_up_parts() {
  local root
  root=$(set_up_root)
  ps -e -o pid=,ppid=,comm= | awk -v root="$root" -v skip=" $$ $* " '{ kids[$2] = kids[$2] " " $1; name[$1] = $3 }
    END { q[n = 1] = root; for (i = 1; i <= n; i++) { m = split(kids[q[i]], k, " ")
      for (j = 1; j <= m; j++) if (!index(skip, " " k[j] " ")) { q[++n] = k[j]; print k[j], name[k[j]] } } }'
}
case "${1:-}" in
  --stop-the-set-up)
    # Run on the server as on-x-server.sh's command. Its line must show while it runs; then it
    # stops the set-up but for what streams its output (what holds the file it writes, streaming
    # by then), leaves a child behind that holds that file too, and notes when it ends.
    echo "[  PASSED  ] 1 test."
    for _ in $(seq 50); do grep -qxF "[  PASSED  ] 1 test." "$2/out" && break; sleep 0.1; done
    grep -qxF "[  PASSED  ] 1 test." "$2/out" || touch "$2/not-streamed"
    out=$(readlink /proc/$$/fd/1) followers=()
    for pid in $(ps -o pid= --ppid "$(set_up_root)"); do
      if readlink /proc/"$pid"/fd/* 2>/dev/null | grep -qxF "$out"; then followers+=("$pid"); fi
    done
    set_up_parts "${followers[@]}" | while read -r pid _; do if kill -STOP "$pid"; then echo "$pid" >>"$2/stopped"; fi; done
    sleep 30 &
    # Long enough that a time counted from the command's start, not its end, shows.
    sleep 2
    date +%s.%N >"$2/ended"
    exit 0 ;;
  --freeze)
    # Stands in for the probe's tool. At the probe asked for, the first time only, the server
    # answers once (weston starts its X server for its first client), is stopped, and then asked.
    notes=$2 server=$3 at=$4 real=$5
    shift 5
    # A probe in a process group apart from the script's would miss a Ctrl-C given to the script.
    [ "$(ps -o pgid= $$)" = "$(ps -o pgid= "$(set_up_root)")" ] || touch "$notes/probe-apart"
    if [[ " $* " == *" $at "* ]] && mkdir "$notes/frozen" 2>/dev/null; then
      timeout 3 "$real" "$@" >/dev/null 2>&1 || true
      pids=$(set_up_parts | awk -v server="$server" '$2 ~ "^(" server ")$" { print $1 }')
      if [ -n "$pids" ] && kill -STOP $pids; then date +%s.%N >"$notes/frozen/at"; fi
      # The probe left waiting on it holds out against SIGTERM, as a tool may.
      trap '' TERM
    fi
    exec "$real" "$@" ;;
  --frozen-at)
    probe=$2 wm=$3 ;;
  --cut-short)
    probe="" wm=$2 ;;
  *)
    probe="" wm=$1 ;;
esac
notes=$(mktemp -d)
trap 'rm -rf "$notes"' EXIT
command=("$0" --stop-the-set-up "$notes") limit=60
# Cut short by its time-out while its command and a child of it run.
[ "$1" = --cut-short ] && command=(sh -c 'touch "$0/started"; sleep 60 & sleep 60' "$notes") limit=10
path=$PATH
if [ -n "$probe" ]; then
  case "$probe" in
    root-check) tool=xprop server='Xvfb|Xwayland' at='-root _NET_SUPPORTING_WM_CHECK' ;;
    check-window) tool=xprop server='Xvfb|Xwayland' at=-id ;;
    working-area) tool=xprop server='Xvfb|Xwayland' at=_NET_WORKAREA ;;
    scene) tool=weston-debug server=weston at=scene-graph ;;
    *) echo "no such probe: $probe" >&2; exit 2 ;;
  esac
  if real=$(command -v "$tool"); then
    mkdir "$notes/bin"
    printf '#!/bin/sh\nexec "%s" --freeze "%s" "%s" "%s" "%s" "$@"\n' "$0" "$notes" "$server" "$at" "$real" >"$notes/bin/$tool"
    chmod +x "$notes/bin/$tool"
    path=$notes/bin:$PATH
  fi
  command=(echo "[  PASSED  ] 1 test.")
fi
# In this process group: timeout's own would be orphaned as it ends, and the kernel would then
# hang up on and continue a part left stopped, which would hide it.
status=0
env PATH="$path" "$mark=$notes" timeout --foreground -k 5 "$limit" "$(dirname "$0")/on-x-server.sh" "$wm" 800x600 "${command[@]}" >"$notes/out" 2>&1 ||
  status=$?
left=$(date +%s.%N)
cat "$notes/out"
if grep -q '^\[  SKIPPED \]' "$notes/out"; then exit 0; fi
# Whatever the run left, noted and then killed so as not to outlive the test.
leftover=()
for f in $(grep -lsxz "$mark=$notes" /proc/[0-9]*/environ); do
  pid=${f#/proc/} pid=${pid%/environ}
  leftover+=("$pid $(cat "/proc/$pid/comm" 2>/dev/null || true)")
  kill -KILL "$pid" 2>/dev/null || true
done
since() { awk -v a="$left" -v b="$(cat "$1")" 'BEGIN { printf "%.1f", a - b }'; }
if [ -n "$probe" ]; then
  [ -e "$notes/frozen/at" ] || { echo "the server was never frozen at the $probe probe" >&2; exit 1; }
  [ -e "$notes/probe-apart" ] && { echo "a probe ran outside the script's process group" >&2; exit 1; }
  after=$(since "$notes/frozen/at")
  echo "on-x-server.sh ($wm) ended $after s after its server froze at the $probe probe (status $status)"
  awk -v t="$after" 'BEGIN { exit !(t <= 45) }' || { echo "more than 45 s after it froze" >&2; exit 1; }
  [ ${#leftover[@]} = 0 ] || { echo "left running: ${leftover[*]}" >&2; exit 1; }
  { [ "$status" = 0 ] && grep -q 'no working area' "$notes/out"; } || { [ "$status" = 1 ] && grep -q 'did not start' "$notes/out"; } ||
    { echo "it neither gave up on the set-up nor went on without the answer" >&2; exit 1; }
  exit 0
fi
if [ "$1" = --cut-short ]; then
  [ "$status" = 124 ] && [ -e "$notes/started" ] || { echo "the run was not cut short (status $status)" >&2; exit 1; }
  [ ${#leftover[@]} = 0 ] || { echo "cut short, it left running: ${leftover[*]}" >&2; exit 1; }
  echo "on-x-server.sh ($wm) cut short, nothing left running"
  exit 0
fi
[ "$status" = 0 ] || { echo "on-x-server.sh ended with status $status" >&2; exit 1; }
[ -e "$notes/not-streamed" ] && { echo "its command's output did not show while it ran" >&2; exit 1; }
[ -s "$notes/stopped" ] || { echo "the command found no part of the set-up to stop" >&2; exit 1; }
[ ${#leftover[@]} = 0 ] || { echo "left running: ${leftover[*]}" >&2; exit 1; }
after=$(since "$notes/ended")
told=$(sed -n 's/.*set-up stopped \([0-9.]*\) s after the command$/\1/p' "$notes/out")
echo "on-x-server.sh ($wm) ended $after s after its command (it says $told s), all its parts stopped"
awk -v t="$after" 'BEGIN { exit !(t <= 10) }' || { echo "more than 10 s after its command" >&2; exit 1; }
awk -v t="$after" -v s="${told:-nan}" 'BEGIN { d = t - s; exit !(s != "nan" && d <= 1 && d >= -1) }' ||
  { echo "it says it stopped $told s after the command, not $after s" >&2; exit 1; }
