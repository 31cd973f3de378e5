#!/usr/bin/env bash
# Builds a release build and starts the console. With --simulated, simulated devices are
# served on pseudo-terminals first and COM1 points at the simulated reader.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZAN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

simulated=0
args=()
for a in "$@"; do
  case "$a" in
    --simulated) simulated=1 ;;
    *) args+=("$a") ;;
  esac
done

if [ "$simulated" = 1 ]; then
  out=$(mktemp)
  "$build/zan-devsim" ${ZAN_SIM_ARGS:-} >"$out" &
  sim=$!
  trap 'kill $sim 2>/dev/null; rm -f "$out"' EXIT
  for _ in $(seq 50); do grep -q '^READER ' "$out" && break; sleep 0.1; done
  COM1=$(awk '/^READER /{print $2}' "$out"); export COM1
  for name in DISPENSER_HUV DISPENSER_GWO; do
    path=$(awk -v n="$name" '$1==n{print $2}' "$out")
    [ -n "$path" ] && [ "$name" = DISPENSER_HUV ] && export COM2="$path"
    [ -n "$path" ] && [ "$name" = DISPENSER_GWO ] && export COM3="$path"
  done
  echo "simulated reader on COM1 = $COM1"
fi
# The console runs on X11 where DISPLAY is set and on Wayland where only WAYLAND_DISPLAY is, unless
# a platform is chosen (QT_QPA_PLATFORM, -platform): with none of these there is no display.
chosen=${QT_QPA_PLATFORM:-}
for a in "${args[@]+"${args[@]}"}"; do
  case "$a" in -platform | --platform) chosen=$a ;; esac
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "$chosen" ]; then
  echo "no display found: starting under xvfb-run" >&2
  exec xvfb-run -a "$build/zan-console" "${args[@]+"${args[@]}"}"
fi
"$build/zan-console" "${args[@]+"${args[@]}"}"
