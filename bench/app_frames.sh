#!/bin/sh
# Frame costs of the running app as members run it: the real program with the stand-in
# store service, driven through the automation language, with the frame recorder on
# (VELORA_FRAMES=1: CPU time of each frame's loop pass, render and present). Rows:
#   dashboard left alone 30 s (carousels turning): CPU per second and frames drawn
#   a carousel fade (five taps on the middle banner): frame median and p95
#   side-menu open and close (three times): frame p95
#   scene slides, login -> forgot password -> login and login -> home: frame p95
#   memory-card list of 500 cards (bench/seed_cards.sh): open, scroll p95
#   stamp history of 10,000 rows (when bench/seed_history.sh exists): open, scroll p95
# in three modes: headless (1080x1920), a 1:1 window (Xvfb 1200x2000) and a window scaled
# to fit a 1280x1024 screen (Xvfb). Each figure is the median over RUNS runs of the app.
# Usage: bench/app_frames.sh [BUILD_DIR] [RUNS]      (default build/, 3 runs)
#   CPUS=LIST   the cores the app and the X server are pinned to (taskset, default 2,3)
#   MODES=LIST  some of "headless window scaled" (default all three)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
runs=${2:-3}
cpus=${CPUS:-2,3}
modes=${MODES:-headless window scaled}
velora="$build/app/velora"
store="$build/server/velora-store"
seed="$root/bench/seed_history.sh"
seed_cards="$root/bench/seed_cards.sh"
# The store answers a member's newest 200 movements; this answers GetStamp with all of them.
history_service="$build/bench/bench_history_service"
work=$(mktemp -d)
port=$((20000 + $$ % 20000))
server_pid=""; xvfb_pid=""; passthrough_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$passthrough_pid" ] && kill "$passthrough_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

[ -x "$velora" ] && [ -x "$store" ] || { echo "app_frames: build first (no $velora or $store)" >&2; exit 2; }

# start_store DB [--reset] -> the service listens on $port
start_store() {
  [ -n "$server_pid" ] && { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
  db=$1; shift
  "$store" --port "$port" --db "$db" "$@" >"$work/store.log" 2>&1 &
  server_pid=$!
  i=0
  until grep -q listening "$work/store.log" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "app_frames: the store service did not start" >&2; exit 1; }
    sleep 0.1
  done
}

# start_x WxH -> an X server on :$display_no of that size
display_no=$((90 + $$ % 9))
start_x() {
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  xvfb_pid=""
  command -v Xvfb >/dev/null 2>&1 || return 1
  taskset -c "$cpus" Xvfb ":$display_no" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  kill -0 "$xvfb_pid" 2>/dev/null
}

service="http://127.0.0.1:$port"
start_store "$work/store.db" --reset

# app MODE SCRIPT_FILE OUT -> the app's output (console and "@frames" lines) in OUT
app() {
  mode=$1; script=$2; out=$3
  if [ "$mode" = headless ]; then set -- --headless; else set -- ; fi
  rm -rf "$work/data"
  if [ -n "${cards:-}" ]; then "$seed_cards" "$work/data" "$cards" >/dev/null; fi
  env VELORA_SERVICE_URL="${web_service:-$service}" VELORA_STORE_URL="$service" VELORA_QR_URL="$service" \
      VELORA_FRAMES=1 DISPLAY=":$display_no" \
      taskset -c "$cpus" "$velora" "$@" --data-dir "$work/data" --script "$script" >"$out" 2>&1 || true
}

cat >"$work/main.velora" <<'EOF'
waitfor "เข้าสู่ระบบ" 15000
wait 2000
frames begin
tap "ลืมรหัสผ่าน?"
waitfor "ขอรหัสผ่านใหม่" 5000
wait 600
tap "ย้อนกลับ"
waitfor "ชื่อผู้ใช้" 5000
wait 1000
frames end slide-forgot
focus "ชื่อผู้ใช้"
type somchai
focus "รหัสผ่าน"
type velora123
wait 600
frames begin
tap "เข้าสู่ระบบ"
waitgone "ชื่อผู้ใช้" 10000
wait 800
frames end slide-home
wait 3000
frames begin
wait 30000
frames end idle
frames begin
tap 160 360
wait 500
tap 160 360
wait 500
tap 160 360
wait 500
tap 160 360
wait 500
tap 160 360
wait 500
frames end fade
frames begin
tapimage assets/menu.png
wait 600
tapimage assets/menu.png
wait 600
tapimage assets/menu.png
wait 600
tapimage assets/menu.png
wait 600
tapimage assets/menu.png
wait 600
tapimage assets/menu.png
wait 600
frames end menu
quit
EOF

# flicks N FROM_Y TO_Y -> N script lines of a flick down the middle of the screen, each
# followed by a short rest
flicks() {
  i=0
  while [ "$i" -lt "$1" ]; do
    printf 'swipe 160 %s 160 %s 200\nwait 300\n' "$2" "$3"
    i=$((i + 1))
  done
}

# The demo member's login, the start of the scripts below.
cat >"$work/login.velora" <<'EOF'
waitfor "เข้าสู่ระบบ" 15000
wait 2000
focus "ชื่อผู้ใช้"
type somchai
focus "รหัสผ่าน"
type velora123
wait 600
tap "เข้าสู่ระบบ"
waitgone "ชื่อผู้ใช้" 10000
wait 1500
EOF

# The stamp history: the member's history seeded with 10,000 rows, opened from the stamp
# book, scrolled by ten flicks.
{ cat "$work/login.velora"; cat <<'EOF'
tapimage assets/bb2.png
waitfor "คูปอง" 5000
wait 500
tapimage assets/J_stamp_book.png
waitfor "ใช้แสตมป์" 5000
wait 500
tapimage J_stamp_book_2.png
waitfor "แสตมป์เวโลรา" 5000
wait 500
frames begin
tap "แสตมป์เวโลรา"
wait 1500
frames end history-open
frames begin
EOF
  flicks 5 450 150
  flicks 5 150 450
  printf 'frames end history-scroll\nquit\n'
} >"$work/history.velora"

# The memory-card list: 500 cards on the phone, opened from the side menu's card menu,
# scrolled by five flicks.
{ cat "$work/login.velora"; cat <<'EOF'
tapimage assets/menu.png
wait 600
tap "เมมโมรี่การ์ด"
waitfor "การ์ดทั้งหมด" 5000
wait 500
frames begin
tap "การ์ดทั้งหมด"
waitfor "บัตรสมาชิกร้านค้า 1" 5000
wait 1500
frames end cards-open
frames begin
EOF
  flicks 3 450 150
  flicks 2 150 450
  printf 'frames end cards-scroll\nquit\n'
} >"$work/cards.velora"

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
# field LABEL KEY FILES... -> the values of KEY on the "@frames LABEL" lines, one a line
field() {
  label=$1; key=$2; shift 2
  cat "$@" | sed -n "s/^@frames $label .*$key=\([0-9.]*\).*/\1/p"
}
med() { field "$@" | median; }
# verdict VALUE GOAL -> "ok" or "over"
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {if (v == "-") print "not measured"; else print (v + 0 <= g + 0) ? "ok" : "OVER"}'; }
row() {  # row WHAT FIGURE GOAL_TEXT VALUE GOAL
  printf '%-50s %-40s %-22s %s\n' "$1" "$2" "$3" "$(verdict "$4" "$5")"
}

printf '%-50s %-40s %-22s %s\n' "what (medians of $runs runs)" "measured" "goal" ""
for mode in $modes; do
  case $mode in
    headless) label="headless" ;;
    window) label="window 1:1"; start_x 1200x2000 || { echo "$mode: no Xvfb, not measured"; continue; } ;;
    scaled) label="window scaled"; start_x 1280x1024 || { echo "$mode: no Xvfb, not measured"; continue; } ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
  esac
  files=""
  for r in $(seq "$runs"); do
    app "$mode" "$work/main.velora" "$work/main-$mode-$r.out"
    files="$files $work/main-$mode-$r.out"
    if ! grep -q "^@frames menu" "$work/main-$mode-$r.out"; then
      echo "$label run $r did not finish; its last lines:" >&2
      tail -5 "$work/main-$mode-$r.out" >&2
    fi
  done
  # shellcheck disable=SC2086
  {
    v=$(med idle cpu-ms-per-s $files); f=$(med idle frames $files)
    row "$label: dashboard alone 30 s" "$v ms CPU per second, $f frames" "<= 5 ms per second" "$v" 5
    m=$(med fade median-ms $files); p=$(med fade p95-ms $files)
    row "$label: carousel fade" "median $m ms, p95 $p ms" "p95 <= 6 ms" "$p" 6
    p=$(med menu p95-ms $files); m=$(med menu median-ms $files)
    row "$label: side-menu open and close" "p95 $p ms (median $m)" "p95 <= 6 ms" "$p" 6
    p=$(med slide-forgot p95-ms $files); m=$(med slide-forgot median-ms $files)
    row "$label: slides login <-> forgot password" "p95 $p ms (median $m)" "p95 <= 6 ms" "$p" 6
    p=$(med slide-home p95-ms $files); m=$(med slide-home median-ms $files)
    row "$label: slide login -> home" "p95 $p ms (median $m)" "p95 <= 6 ms" "$p" 6
  }
  cfiles=""
  for r in $(seq "$runs"); do
    cards=500
    app "$mode" "$work/cards.velora" "$work/cards-$mode-$r.out"
    cards=""
    cfiles="$cfiles $work/cards-$mode-$r.out"
  done
  # shellcheck disable=SC2086
  {
    o=$(med cards-open max-ms $cfiles)
    row "$label: memory-card list of 500 opens" "$o ms (the longest frame)" "<= 50 ms" "$o" 50
    p=$(med cards-scroll p95-ms $cfiles)
    row "$label: memory-card list scroll" "p95 $p ms" "p95 <= 16.7 ms" "$p" 16.7
  }
  if [ ! -x "$seed" ] || [ ! -x "$history_service" ]; then
    row "$label: stamp history of 10,000 rows" "not measured: no seed script or history service" "" "-" 0
    continue
  fi
  hfiles=""
  for r in $(seq "$runs"); do
    cp "$work/store.db" "$work/history.db"
    # The seed script fills a store database with history rows: DB MEMBER ROWS STAMPID.
    VELORA_STORE="$store" "$seed" "$work/history.db" 6100001 10000 12 >/dev/null
    start_store "$work/history.db"
    "$history_service" --store "$service" --db "$work/history.db" >"$work/passthrough.log" 2>&1 &
    passthrough_pid=$!
    i=0
    until grep -q listening "$work/passthrough.log" 2>/dev/null; do
      i=$((i + 1)); [ $i -gt 100 ] && { echo "app_frames: the history service did not start" >&2; exit 1; }
      sleep 0.1
    done
    web_service="http://127.0.0.1:$(sed -n 's/listening on //p' "$work/passthrough.log")"
    app "$mode" "$work/history.velora" "$work/history-$mode-$r.out"
    web_service=""
    kill "$passthrough_pid" 2>/dev/null || true; wait "$passthrough_pid" 2>/dev/null || true
    passthrough_pid=""
    hfiles="$hfiles $work/history-$mode-$r.out"
  done
  start_store "$work/store.db"
  # shellcheck disable=SC2086
  {
    o=$(med history-open max-ms $hfiles)
    row "$label: stamp history opens" "$o ms (the longest frame)" "<= 50 ms" "$o" 50
    p=$(med history-scroll p95-ms $hfiles)
    row "$label: stamp history scroll" "p95 $p ms" "p95 <= 6 ms" "$p" 6
  }
done
echo "(frames: CPU time of the event thread per frame, loop pass + render + present; pinned to cores $cpus)"
echo "(memory: bench/shell_measure.sh)"
