#!/usr/bin/env bash
# Checks that on-x-server.sh ends within 10 s of its command, however its set-up behaves at the
# end: the command stops every part of the set-up (SIGSTOP, which holds back SIGTERM as a process
# that blocks it does) before it ends, and the script must still end, with no part left behind.
#   on-x-server-teardown.sh none|icewm|openbox|fluxbox|weston|weston-xwayland
set -euo pipefail
if [ "${1:-}" = --stop-the-set-up ]; then
  # Run on the server, a child of on-x-server.sh as the set-up's parts are: stops its siblings but
  # for the pipe that keeps the output, and notes them and the moment it ends.
  while read -r pid comm; do
    [ "$pid" = $$ ] || [ "$comm" = tee ] && continue
    kill -STOP "$pid"
    echo "$pid" >>"$2/stopped"
  done < <(ps -o pid=,comm= --ppid "$PPID")
  echo "[  PASSED  ] 1 test."
  date +%s.%N >"$2/ended"
  exit 0
fi
wm=$1
notes=$(mktemp -d)
trap 'rm -rf "$notes"' EXIT
status=0
timeout -k 5 60 "$(dirname "$0")/on-x-server.sh" "$wm" 800x600 "$0" --stop-the-set-up "$notes" >"$notes/out" 2>&1 ||
  status=$?
left=$(date +%s.%N)
cat "$notes/out"
if grep -q '^\[  SKIPPED \]' "$notes/out"; then exit 0; fi
leftover=()
for pid in $(cat "$notes/stopped" 2>/dev/null); do
  if kill -0 "$pid" 2>/dev/null; then leftover+=("$pid"); kill -KILL "$pid" 2>/dev/null || true; fi
done
[ "$status" = 0 ] || { echo "on-x-server.sh ended with status $status" >&2; exit 1; }
[ -s "$notes/stopped" ] || { echo "the command found no part of the set-up to stop" >&2; exit 1; }
[ ${#leftover[@]} = 0 ] || { echo "parts of the set-up left running: ${leftover[*]}" >&2; exit 1; }
after=$(awk -v a="$left" -v b="$(cat "$notes/ended")" 'BEGIN { printf "%.1f", a - b }')
echo "on-x-server.sh ($wm) ended $after s after its command, all its parts stopped"
awk -v t="$after" 'BEGIN { exit !(t <= 10) }' || { echo "more than 10 s after its command" >&2; exit 1; }
