#!/usr/bin/env bash
# Installs what is missing, builds and starts the application.
#   scripts/run.sh          the application alone
#   scripts/run.sh --sim [vk|kw|hn|zd]   with a simulated module on a virtual serial port
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-app -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-app -j"$(nproc)" --target vok-soft vok-sim
if [ "${1:-}" = "--sim" ]; then
  kind="${2:-vk}"
  shift $(( $# >= 2 ? 2 : 1 ))
  port_file=$(mktemp)
  VOK_SIM="$PWD/build-app/tools/vok-sim/vok-sim" bash tools/vok-sim/start-sim.sh "$kind" >"$port_file" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null; rm -f "$port_file"' EXIT
  for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
  export VOK_EXTRA_PORTS="$(head -n1 "$port_file")"
  echo "simulated $kind module on $VOK_EXTRA_PORTS"
fi
build-app/src/vok-soft "$@"
