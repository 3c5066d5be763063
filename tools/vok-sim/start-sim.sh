#!/usr/bin/env bash
# Starts a simulated module on a virtual serial line (a socat pty pair) and runs
# until it is killed. The first line on standard output is the device path the
# application opens; hints go to standard error.
#   tools/vok-sim/start-sim.sh [vk|kw|hn|zd] [slave] [baud]
# VOK_SIM may name the vok-sim binary (default: build/tools/vok-sim/vok-sim).
set -euo pipefail

kind="${1:-vk}"
slave="${2:-1}"
baud="${3:-9600}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
sim="${VOK_SIM:-$root/build/tools/vok-sim/vok-sim}"

if [ ! -x "$sim" ]; then
  echo "start-sim: $sim not found; build the project first" >&2
  exit 1
fi
command -v socat >/dev/null || { echo "start-sim: socat is not installed" >&2; exit 1; }

dir="$(mktemp -d "${TMPDIR:-/tmp}/vok-sim.XXXXXX")"
socat_pid=""
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 0' TERM INT HUP

socat -d -d "pty,raw,echo=0,link=$dir/app" "pty,raw,echo=0,link=$dir/sim" 2>"$dir/socat.err" &
socat_pid=$!
for _ in $(seq 100); do
  [ -e "$dir/app" ] && [ -e "$dir/sim" ] && break
  if ! kill -0 "$socat_pid" 2>/dev/null; then
    echo "start-sim: socat failed:" >&2
    cat "$dir/socat.err" >&2
    exit 1
  fi
  sleep 0.05
done
if ! [ -e "$dir/app" ] || ! [ -e "$dir/sim" ]; then
  echo "start-sim: socat made no pty pair" >&2
  exit 1
fi

# Control commands go in through a fifo that this script holds open, so the
# simulator's input never ends while the script runs.
mkfifo "$dir/control"
exec 3<>"$dir/control"
"$sim" --device "$dir/sim" --kind "$kind" --slave "$slave" --baud "$baud" \
  --log "$dir/requests.log" <&3 >"$dir/answers" &
sim_pid=$!

# The first answer means the simulator has its device open.
echo "get holding 0 1" >&3
for _ in $(seq 100); do
  [ -s "$dir/answers" ] && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "start-sim: vok-sim did not start" >&2
    exit 1
  fi
  sleep 0.05
done

echo "$dir/app"
{
  echo "simulated $kind module, slave $slave, on $dir/app"
  echo "  requests: $dir/requests.log"
  echo "  commands: echo 'set holding 0 253' > $dir/control (answers in $dir/answers)"
} >&2

wait "$sim_pid"
