#!/bin/sh
# The dashboard's private memory over a long stay: the real program with the stand-in store
# service logs the demo member in and is left alone on the dashboard for SECONDS (default
# 40: four turns of each banner carousel, so every picture has been shown), while its
# Anonymous memory (/proc/PID/smaps_rollup) is sampled every 50 ms from outside the pinned
# cores. The floor program (bench/floor.cpp) is sampled the same way and subtracted.
# Per mode it prints, above the floor (medians over RUNS runs):
#   early   the median of the samples 2 to 8 s after the dashboard came (before any turn)
#   steady  the median of the samples of the last 9 s (one carousel period, every picture
#           shown by then)
#   peak    the largest sample of the stay (the carousel turns and their fades)
#   longest the longest frame of the stay (VELORA_FRAMES=1), in ms
# Usage: bench/dashboard_memory.sh [BUILD_DIR] [RUNS] [SECONDS]   (default build/, 3, 40)
#   CPUS=LIST   the cores the app and the X server are pinned to (taskset, default 2,3)
#   MODES=LIST  some of "headless window" (window: 1:1 in an Xvfb 1200x2000; default both)
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
runs=${2:-3}
seconds=${3:-40}
cpus=${CPUS:-2,3}
modes=${MODES:-headless window}
velora="$build/app/velora"
store="$build/server/velora-store"
floor="$build/bench/bench_floor"
[ -x "$velora" ] && [ -x "$store" ] && [ -x "$floor" ] ||
  { echo "dashboard_memory: build first (no $velora, $store or $floor)" >&2; exit 2; }

work=$(mktemp -d)
port=$((20000 + $$ % 20000))
display_no=$((80 + $$ % 9))
server_pid=""; xvfb_pid=""
trap end_run EXIT
trap 'exit 130' INT TERM

"$store" --port "$port" --db "$work/store.db" --reset >"$work/store.log" 2>&1 &
server_pid=$!
wait_listening "$work/store.log" "dashboard_memory: the store service"
service="http://127.0.0.1:$port"

{ demo_login 2000 600; cat <<EOF; } >"$work/dashboard.velora"
wait 1500
state
frames begin
wait $((seconds * 1000))
frames end stay
quit
EOF
printf 'state\nwait %s\nquit\n' "$((seconds * 1000 + 1500))" >"$work/floor.velora"

# run MODE SCRIPT OUT PROGRAM -> OUT (console) and OUT.samples "ms_since_start kb after_state"
run() {
  mode=$1; script=$2; out=$3; program=$4
  if [ "$mode" = headless ]; then set -- --headless; else set -- ; fi
  rm -rf "$work/data"
  env VELORA_SERVICE_URL="$service" VELORA_STORE_URL="$service" VELORA_QR_URL="$service" \
      VELORA_FRAMES=1 DISPLAY=":$display_no" \
      taskset -c "$cpus" "$program" "$@" --device 1080x1920 --data-dir "$work/data" --script "$script" \
      >"$out" 2>&1 &
  pid=$!
  start=$(date +%s%N)
  : >"$out.samples"
  while awk '/^State:/ {exit ($2 == "Z")}' "/proc/$pid/status" 2>/dev/null; do
    kb=$(awk '/^Anonymous:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
    marked=0; grep -q '^@state' "$out" 2>/dev/null && marked=1
    [ -n "$kb" ] && echo "$((($(date +%s%N) - start) / 1000000)) $kb $marked" >>"$out.samples"
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true
}

# figures OUT -> "early steady peak" in KB over the stay (the samples after the @state line)
figures() {
  awk '$3 == 1' "$1.samples" >"$1.stay"
  t0=$(head -1 "$1.stay" | awk '{print $1}')
  t1=$(tail -1 "$1.stay" | awk '{print $1}')
  early=$(awk -v a="$((t0 + 2000))" -v b="$((t0 + 8000))" '$1 >= a && $1 <= b {print $2}' "$1.stay" | median)
  steady=$(awk -v a="$((t1 - 9000))" '$1 >= a {print $2}' "$1.stay" | median)
  peak=$(awk '{print $2}' "$1.stay" | sort -n | tail -1)
  echo "$early $steady $peak"
}

echo "dashboard left alone ${seconds} s, memory above the floor program (MB), medians of $runs; cores $cpus"
echo "uptime: $(uptime)"
for mode in $modes; do
  if [ "$mode" = window ]; then
    command -v Xvfb >/dev/null 2>&1 || { echo "window: no Xvfb, not measured"; continue; }
    taskset -c "$cpus" Xvfb ":$display_no" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
  fi
  : >"$work/$mode.runs"
  for r in $(seq "$runs"); do
    run "$mode" "$work/dashboard.velora" "$work/d-$mode-$r.out" "$velora"
    run "$mode" "$work/floor.velora" "$work/f-$mode-$r.out" "$floor"
    set -- $(figures "$work/d-$mode-$r.out")
    fl=$(figures "$work/f-$mode-$r.out" | awk '{print $2}')
    longest=$(sed -n 's/^@frames stay .*max-ms=\([0-9.]*\).*/\1/p' "$work/d-$mode-$r.out")
    echo "$1 $2 $3 $fl ${longest:--}" | awk '{printf "%.2f %.2f %.2f %s\n", ($1 - $4) / 1024, ($2 - $4) / 1024, ($3 - $4) / 1024, $5}' \
      >>"$work/$mode.runs"
  done
  col() { awk -v c="$1" '{print $c}' "$work/$mode.runs" | median; }
  echo "$mode: early $(col 1), steady $(col 2), peak $(col 3) MB (goal steady <= 6, peak <= 9); longest frame $(col 4) ms (goal <= 8)"
  sed "s/^/  run: early steady peak longest = /" "$work/$mode.runs"
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""; fi
done
