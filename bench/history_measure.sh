#!/bin/sh
# The stamp history with many rows, in the real app (headless, 1080x1920) against the
# stand-in store: the demo member's history of stamp type 12 with N movements added.
#   open     tap on the stamp type in the stamp book until the history shows its rows
#            (timestamps of the automation lines around the tap and the waitfor)
#   per row  private memory (Anonymous of /proc/PID/smaps_rollup: heap and anonymous
#            mappings) with the history open, N rows against 0 rows, divided by N
#   kept     private memory back on the dashboard after leaving the history, against the
#            dashboard before it was opened
# Three runs each; medians. Usage: bench/history_measure.sh [BUILD_DIR] [N]  (build/, 10000)
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
rows=${2:-10000}
velora="$build/app/velora"
store="$build/server/velora-store"
service="$build/bench/bench_history_service"
work=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

anon_kb() { awk '/^Anonymous:/ {print $2}' "/proc/$1/smaps_rollup"; }
# wait_line FILE PATTERN COUNT: until FILE holds COUNT lines matching PATTERN
wait_line() {
  i=0
  until [ "$(grep -c "$2" "$1" 2>/dev/null || true)" -ge "$3" ] 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 600 ] && { echo "timed out waiting for $2" >&2; exit 1; }
    sleep 0.05
  done
}

# one N RUN -> "open_ms anon_dashboard_kb anon_open_kb anon_after_kb"
one() {
  n=$1; run=$2
  dir="$work/$n-$run"; mkdir -p "$dir"
  VELORA_STORE="$store" bench/seed_history.sh "$dir/store.db" 6100001 "$n" 12 >/dev/null
  "$store" --port 0 --db "$dir/store.db" >"$dir/store.log" 2>&1 &
  pids="$pids $!"
  wait_line "$dir/store.log" listening 1
  port=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$dir/store.log")
  "$service" --store "http://127.0.0.1:$port" --db "$dir/store.db" >"$dir/service.log" 2>&1 &
  pids="$pids $!"
  wait_line "$dir/service.log" listening 1
  sport=$(sed -n 's/listening on //p' "$dir/service.log")
  { demo_login; cat <<'SCRIPT'; } >"$dir/script.velora"
wait 3000
state
wait 3000
tapimage assets/bb2.png
waitfor "คูปอง" 5000
tapimage assets/J_stamp_book.png
waitfor "ใช้แสตมป์" 5000
tapimage J_stamp_book_2.png
waitfor "แสตมป์เวโลรา" 5000
wait 1000
state
tap "แสตมป์เวโลรา"
waitfor "เลขที่บิล" 30000
state
wait 3000
tapimage menu.png
wait 800
tapimage J_sidebar_home.png
waitfor "สมชาย" 5000
wait 1000
state
wait 3000
quit
SCRIPT
  mkfifo "$dir/out.fifo"
  perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf "%.3f %s", time * 1000, $_' <"$dir/out.fifo" >"$dir/app.out" &
  stamper=$!
  env VELORA_SERVICE_URL="http://127.0.0.1:$sport" VELORA_STORE_URL="http://127.0.0.1:$port" \
      VELORA_QR_URL="http://127.0.0.1:$port" \
      "$velora" --headless --data-dir "$dir/data" --script "$dir/script.velora" >"$dir/out.fifo" 2>"$dir/app.err" &
  app=$!
  wait_line "$dir/app.out" '@state' 1; sleep 2; dash=$(anon_kb "$app")
  wait_line "$dir/app.out" '@state' 3; sleep 2; open=$(anon_kb "$app")
  wait_line "$dir/app.out" '@state' 4; sleep 2; after=$(anon_kb "$app")
  wait "$app" || true
  wait "$stamper" || true
  grep -q '@fail' "$dir/app.out" && { grep '@fail' "$dir/app.out" >&2; exit 1; }
  ms=$(grep '@state' "$dir/app.out" | awk 'NR == 2 {a = $1} NR == 3 {print $1 - a}')
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  pids=""
  echo "$ms $dash $open $after"
}

for run in 1 2 3; do
  one 0 "$run" >>"$work/zero"
  one "$rows" "$run" >>"$work/many"
done
zero_open=$(awk '{print $3}' "$work/zero" | median)
awk '{print $1}' "$work/zero" | median | xargs printf 'history open, demo rows: median %s ms (tap to rows shown)\n'
awk '{print $1}' "$work/many" | median | xargs printf "history open, $rows rows more: median %s ms (tap to rows shown)\n"
awk -v z="$zero_open" -v n="$rows" '{print ($3 - z) * 1024 / n}' "$work/many" | median |
  xargs printf "private memory a row: median %.0f bytes (history open, $rows rows against the demo rows)\n"
awk '{print ($4 - $2) / 1024}' "$work/many" | median |
  xargs printf "private memory kept after leaving: median %.2f MB (dashboard after the history against before)\n"
awk '{print $3 / 1024}' "$work/many" | median | xargs printf "private memory with the history open: median %.1f MB\n"
sed 's/^/runs (ms, dashboard KB, open KB, after KB) 0 rows: /' "$work/zero"
sed "s/^/runs (ms, dashboard KB, open KB, after KB) $rows rows: /" "$work/many"
