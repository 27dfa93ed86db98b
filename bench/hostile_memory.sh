#!/bin/sh
# Peak resident memory (/usr/bin/time's maximum RSS, median of 3 runs) of the headless app
# logged in as the demo member, against a hostile store web server (bench/hostile_store.cpp)
# beside the stand-in store's web service:
#   stamp book, pictures of the stand-in store    (the normal run)
#   stamp book, every stamp picture a PNG bomb     (64 KB, 23000 x 23000 pixels)
#   shop page, a short page                        (the normal run)
#   shop page of 1,040,000 flat elements
#   shop page of 100,000 pictures
# Usage: bench/hostile_memory.sh [BUILD_DIR] [VELORA_BINARY]   (default build/ and its app;
#   give another binary to measure it against the same servers)
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
velora=${2:-$build/app/velora}
store="$build/server/velora-store"
hostile="$build/bench/bench_hostile_store"
work=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# start NAME COMMAND... -> the port it listens on, in $port
start() {
  name=$1; shift
  "$@" >"$work/$name.log" 2>&1 &
  pids="$pids $!"
  wait_listening "$work/$name.log" "$name" 200
  port=$(sed -n 's/.*listening on[^0-9]*\([0-9]*\).*/\1/p' "$work/$name.log" | head -1)
}

store_port=$((21000 + $$ % 20000))
start store "$store" --port "$store_port" --db "$work/store.db" --reset
service="http://127.0.0.1:$store_port"
for page in plain flat pictures; do
  start "hostile-$page" "$hostile" --page "$page"
  eval "hostile_$page=http://127.0.0.1:$port"
done

login="$(demo_login 1500)
wait 4000"
stampbook="$login
tapimage assets/bb2.png
waitfor \"คูปอง\" 5000
wait 500
tapimage assets/J_stamp_book.png
waitfor \"ใช้แสตมป์\" 5000
wait 500
tapimage J_stamp_book_2.png
waitfor \"แสตมป์เวโลรา\" 5000
wait 3000
state
quit"
shop="$login
tapimage assets/menu.png
wait 500
tap ช้อปปิ้ง
wait 15000
alert
state
quit"

# run STORE_URL SCRIPT -> max RSS in KB
run() {
  printf '%s\n' "$2" >"$work/script.velora"
  rm -rf "$work/data"
  env VELORA_SERVICE_URL="$service" VELORA_STORE_URL="$1" VELORA_QR_URL="$service" \
      /usr/bin/time -f "%M" -o "$work/time" \
      "$velora" --headless --data-dir "$work/data" --script "$work/script.velora" >"$work/app.log" 2>&1 || true
  cat "$work/time"
}
measure() {
  label=$1; url=$2; script=$3
  kb=$(for i in 1 2 3; do run "$url" "$script"; done | median)
  printf '%-44s %8.1f MB\n' "$label" "$(echo "$kb" | awk '{print $1 / 1024}')"
  grep -h -e "over the picture limit" -e "@alert" "$work/app.log" | head -2 | cut -c1-160 | sed 's/^/    /'
}

echo "peak resident memory of $velora (median of 3):"
measure "stamp book, the stand-in's pictures" "$service" "$stampbook"
measure "stamp book, stamp pictures 23000x23000 PNG" "$hostile_plain" "$stampbook"
measure "shop, a short page" "$hostile_plain" "$shop"
measure "shop, 1,040,000 flat elements" "$hostile_flat" "$shop"
measure "shop, 100,000 pictures" "$hostile_pictures" "$shop"
