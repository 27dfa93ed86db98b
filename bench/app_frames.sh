#!/bin/sh
# Frame costs of the running app as members run it: the real program with the stand-in
# store service, driven through the automation language, with the frame recorder on
# (VELORA_FRAMES=1: CPU time of each frame's loop pass, render and present). Every row
# gives the p95 and the longest frame of its stretch (one long frame is the stutter a
# member sees). Rows:
#   cold start to the first frame shown (VELORA_STATS=1, the median of seven starts), and
#   under it the CPU of each step of the start (velora-startup: loading, window, services,
#   app, first frame)
#   dashboard left alone 30 s (carousels turning): CPU per second and frames drawn
#   a carousel fade (five taps on the middle banner), side-menu open and close (three times)
#   scene slides, every show: login -> forgot password -> login twice, the register scene
#   (its one frame) and its slide back to login twice, and login -> home
#   private memory on the dashboard above the floor program (bench/floor.cpp), steady and
#   at its peak (Anonymous of /proc/PID/smaps_rollup sampled every 50 ms)
#   memory-card list of 500 cards (bench/seed_cards.sh): open, scroll, and the search
#   field's filter as the member types (each step filters all 500 and redraws the list)
#   stamp history of 10,000 rows (bench/seed_history.sh): tap to rows shown, scroll
#   coupon list and coupon history of 10,000 coupons (bench/seed_coupons.sh): tap to rows
#   shown, and the private memory a row (open with 10,000 rows against the demo rows)
# in three modes: headless (1080x1920), a 1:1 window (Xvfb 1200x2000) and a window scaled
# to fit a 1280x1024 screen (Xvfb). Each figure is the median over RUNS runs of the app.
# "tap to rows shown" is the wall time from the tap until the automation sees the first row.
# Usage: bench/app_frames.sh [BUILD_DIR] [RUNS]      (default build/, 3 runs)
#   CPUS=LIST   the cores the app and the X server are pinned to (taskset, default 2,3)
#   MODES=LIST  some of "headless window scaled" (default all three)
#   PARTS=LIST  some of "cold main memory cards history coupons" (default all)
#   KEEP=1      keeps the work folder (the scripts and every run's output) and names it at the end
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
root=$(pwd)
build=${1:-build}
runs=${2:-3}
cpus=${CPUS:-2,3}
modes=${MODES:-headless window scaled}
parts=${PARTS:-cold main memory cards history coupons}
part() { case " $parts " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
velora="$build/app/velora"
store="$build/server/velora-store"
seed="$root/bench/seed_history.sh"
seed_cards="$root/bench/seed_cards.sh"
seed_coupons="$root/bench/seed_coupons.sh"
floor="$build/bench/bench_floor"
# The store answers a member's newest 200 movements (coupon uses); this answers GetStamp and
# HistoryCouponUsed with all of them.
history_service="$build/bench/bench_history_service"
work=$(mktemp -d)
port=$((20000 + $$ % 20000))
server_pid=""; xvfb_pid=""; passthrough_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$passthrough_pid" ] && kill "$passthrough_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "app_frames: the runs are kept in $work" >&2; else rm -rf "$work"; fi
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
  wait_listening "$work/store.log" "app_frames: the store service"
}

# start_x WxH -> an X server on :$display_no of that size (the first display from
# 90 + PID % 9 on that no other X server holds: other people's runs may share the machine)
display_no=$((90 + $$ % 9))
start_x() {
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  xvfb_pid=""
  command -v Xvfb >/dev/null 2>&1 || return 1
  while [ -e "/tmp/.X$display_no-lock" ]; do display_no=$((display_no + 1)); done
  taskset -c "$cpus" Xvfb ":$display_no" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  kill -0 "$xvfb_pid" 2>/dev/null
}

service="http://127.0.0.1:$port"
start_store "$work/store.db" --reset

# app MODE SCRIPT_FILE OUT [PROGRAM] -> the program's output (console, "@frames" lines and
# the stats line) in OUT, and in OUT.mem "steady_kb peak_kb": its private memory (Anonymous
# of smaps_rollup) at the last sample and at the largest, sampled every 50 ms from outside
# the pinned cores
app() {
  app_mode=$1; app_script=$2; app_out=$3; app_program=${4:-$velora}
  if [ "$app_mode" = headless ]; then set -- --headless; else set -- ; fi
  rm -rf "$work/data"
  if [ -n "${cards:-}" ]; then "$seed_cards" "$work/data" "$cards" >/dev/null; fi
  env VELORA_SERVICE_URL="${web_service:-$service}" VELORA_STORE_URL="$service" VELORA_QR_URL="$service" \
      VELORA_FRAMES=1 VELORA_STATS=1 DISPLAY=":$display_no" ${exit_after_first:+VELORA_EXIT_AFTER_FIRST_FRAME=1} \
      taskset -c "$cpus" "$app_program" "$@" --device 1080x1920 --data-dir "$work/data" --script "$app_script" \
      >"$app_out" 2>&1 &
  app_pid=$!
  : >"$app_out.samples"
  while awk '/^State:/ {exit ($2 == "Z")}' "/proc/$app_pid/status" 2>/dev/null; do
    awk '/^Anonymous:/ {print $2}' "/proc/$app_pid/smaps_rollup" >>"$app_out.samples" 2>/dev/null || true
    sleep 0.05
  done
  wait "$app_pid" 2>/dev/null || true
  # Steady: the median of the last half second (a sample taken while quitting counts little).
  echo "$(tail -10 "$app_out.samples" | median) $(sort -n "$app_out.samples" | tail -1)" >"$app_out.mem"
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
frames begin
tap "ลืมรหัสผ่าน?"
waitfor "ขอรหัสผ่านใหม่" 5000
wait 600
tap "ย้อนกลับ"
waitfor "ชื่อผู้ใช้" 5000
wait 1000
frames end slide-forgot-again
frames begin
tap "สมัครสมาชิก"
waitfor "ย้อนกลับ" 5000
wait 600
frames end register
frames begin
tap "ย้อนกลับ"
waitfor "ชื่อผู้ใช้" 5000
wait 1000
frames end slide-register-back
frames begin
tap "สมัครสมาชิก"
waitfor "ย้อนกลับ" 5000
wait 600
frames end register-again
frames begin
tap "ย้อนกลับ"
waitfor "ชื่อผู้ใช้" 5000
wait 1000
frames end slide-register-back-again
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
{ demo_login 2000 600; echo 'wait 1500'; } >"$work/login.velora"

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
waitfor "DOC010000" 10000
frames end history-open
frames begin
wait 1500
frames end history-shown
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
  printf 'frames end cards-scroll\n'
  cat <<'EOF'
focus "ค้นหา ชื่อบัตร ชื่อ หรือหมายเลข"
waitidle
frames begin
type "บ"
wait 100
type "บัตร"
wait 100
type "บัตรที่ 4"
wait 100
type "สมชาย 49"
wait 100
type "0000049"
wait 100
type "zz"
wait 100
type ""
wait 300
frames end cards-search
quit
EOF
} >"$work/cards.velora"

# The coupon hub, from the bottom menu's vouchers item.
cat >"$work/coupons-hub.velora" <<'EOF'
tapimage assets/bb2.png
waitfor "คูปอง" 5000
wait 500
tapimage J_cart_api.png
waitfor "ประวัติการใช้งานคูปอง" 5000
wait 500
EOF

# The coupon list of a group with 10,000 coupons more (CB0000001 its first row), left open 3 s.
{ cat "$work/login.velora" "$work/coupons-hub.velora"; cat <<'EOF'
tapimage J_cart_api.png
waitfor "คูปองกลุ่ม : คูปองส่วนลด 100 บาท" 5000
wait 500
frames begin
tap "คูปองกลุ่ม : คูปองส่วนลด 100 บาท"
waitfor "รหัสคูปอง : CB0000001" 10000
frames end coupons-open
frames begin
wait 1000
frames end coupons-shown
wait 2000
quit
EOF
} >"$work/coupons.velora"
# The same list with the demo coupons only, for the memory a row.
sed 's/CB0000001/CP2010001/' "$work/coupons.velora" >"$work/coupons-demo.velora"

# The coupon history of 10,000 uses more (CH0010000 its first row), left open 3 s.
{ cat "$work/login.velora" "$work/coupons-hub.velora"; cat <<'EOF'
frames begin
tapimage J_stamp_checklist.png
waitfor "รหัสคูปอง : CH0010000" 10000
frames end coupon-history-open
frames begin
wait 1000
frames end coupon-history-shown
wait 2000
quit
EOF
} >"$work/coupon-history.velora"
# With the demo history only (what the store starts with, perhaps no use at all).
sed 's/^waitfor "รหัสคูปอง : CH0010000" 10000$/wait 1500/' "$work/coupon-history.velora" \
  >"$work/coupon-history-demo.velora"

# The dashboard, for its private memory: logged in, then left alone 3 s; the floor program
# the same 3 s.
{ cat "$work/login.velora"; printf 'wait 3000\nquit\n'; } >"$work/dashboard.velora"
printf 'wait 3000\nquit\n' >"$work/floor.velora"

# field LABEL KEY FILES... -> the values of KEY on the "@frames LABEL" lines, one a line
field() {
  label=$1; key=$2; shift 2
  cat "$@" | sed -n "s/^@frames $label .*$key=\([0-9.]*\).*/\1/p"
}
med() { field "$@" | median; }
# longest LABEL... -- FILES... -> the median over the runs of each run's longest frame in
# all the labelled stretches
longest() {
  labels=""
  while [ "$1" != "--" ]; do labels="$labels $1"; shift; done
  shift
  for f in "$@"; do
    for l in $labels; do field "$l" max-ms "$f"; done | sort -n | tail -1
  done | median
}
# wall LABEL FILES... -> the median wall time of the stretch (its CPU over its CPU per second)
wall() {
  label=$1; shift
  for f in "$@"; do
    sed -n "s/^@frames $label .*cpu-ms=\([0-9.]*\) cpu-ms-per-s=\([0-9.]*\).*/\1 \2/p" "$f" |
      awk '$2 > 0 {printf "%.1f\n", $1 * 1000 / $2}'
  done | median
}
# mem FIELD FILES... -> the median of a column of the runs' OUT.mem files, in KB
mem() {
  c=$1; shift
  for f in "$@"; do awk -v c="$c" '{print $c}' "$f.mem"; done | median
}
# verdict VALUE GOAL [VALUE GOAL] -> "ok" when every value is within its goal, else "OVER"
verdict() {
  awk -v v="$1" -v g="$2" -v w="${3:-}" -v h="${4:-}" 'BEGIN {
    if (v == "-" || w == "-") { print "not measured"; exit }
    ok = v + 0 <= g + 0; if (w != "") ok = ok && w + 0 <= h + 0
    print ok ? "ok" : "OVER" }'
}
row() {  # row WHAT FIGURE GOAL_TEXT VALUE GOAL [VALUE GOAL]
  row_what=$1; row_figure=$2; row_goal=$3; shift 3
  printf '%-52s %-44s %-26s %s\n' "$row_what" "$row_figure" "$row_goal" "$(verdict "$@")"
}
# finished OUT LABEL -> complains (with the run's last lines) when the stretch never ended,
# and when a command of its script failed (a "waitfor" that timed out measured the time-out)
finished() {
  if grep -q "^@fail" "$1"; then
    echo "$(basename "$1"): a command failed, its figures are not the road's: $(grep -m1 '^@fail' "$1")" >&2
  fi
  grep -q "^@frames $2 " "$1" && return 0
  echo "$(basename "$1"): no $2 stretch; its last lines:" >&2
  grep -v '^ *\[' "$1" | tail -4 >&2
}
# p95 and longest of one stretch against "p95 <= P, longest <= L"
frame_row() {  # frame_row WHAT LABEL P L FILES...
  fr_what=$1; l=$2; pg=$3; lg=$4; shift 4
  p=$(med "$l" p95-ms "$@"); m=$(longest "$l" -- "$@")
  row "$fr_what" "p95 $p ms, longest $m ms" "p95 <= $pg, longest <= $lg" "$p" "$pg" "$m" "$lg"
}

# history_service DB -> the service answering the whole lists in front of the store on
# that database; web_service is its address
history_service_on() {
  start_store "$1"
  "$history_service" --store "$service" --db "$1" >"$work/passthrough.log" 2>&1 &
  passthrough_pid=$!
  wait_listening "$work/passthrough.log" "app_frames: the history service"
  web_service="http://127.0.0.1:$(sed -n 's/listening on //p' "$work/passthrough.log")"
}
history_service_off() {
  web_service=""
  kill "$passthrough_pid" 2>/dev/null || true; wait "$passthrough_pid" 2>/dev/null || true
  passthrough_pid=""
  start_store "$work/store.db"
}

# list_rows MODE NAME SEED_KIND SCRIPT DEMO_SCRIPT -> runs of a list of 10,000 coupons and
# of the demo list, in $work/NAME-MODE-R.out and $work/NAME-demo-MODE-R.out
# (The shell's variables are all global: these names are the function's own, so that app's
# never replace them between runs.)
list_runs() {
  lr_mode=$1; lr_name=$2; lr_kind=$3; lr_script=$4; lr_demo=$5
  for lr_run in $(seq "$runs"); do
    # A database of its own, made with the demo data by the seed script (a copy of the
    # running store's file could miss what is still in its write-ahead log).
    rm -f "$work/$lr_name.db"
    VELORA_STORE="$store" "$seed_coupons" "$work/$lr_name.db" 6100001 10000 "$lr_kind" >/dev/null
    history_service_on "$work/$lr_name.db"
    app "$lr_mode" "$lr_script" "$work/$lr_name-$lr_mode-$lr_run.out"
    finished "$work/$lr_name-$lr_mode-$lr_run.out" "$lr_name-shown"
    history_service_off
    history_service_on "$work/store.db"
    app "$lr_mode" "$lr_demo" "$work/$lr_name-demo-$lr_mode-$lr_run.out"
    finished "$work/$lr_name-demo-$lr_mode-$lr_run.out" "$lr_name-shown"
    history_service_off
  done
}

uptime | sed 's/^/load: /'
printf '%-52s %-44s %-26s %s\n' "what (medians of $runs runs)" "measured" "goal" ""
for mode in $modes; do
  case $mode in
    headless) label="headless" ;;
    window) label="window 1:1"; start_x 1200x2000 || { echo "$mode: no Xvfb, not measured"; continue; } ;;
    scaled) label="window scaled"; start_x 1280x1024 || { echo "$mode: no Xvfb, not measured"; continue; } ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
  esac
  if part cold; then
  printf 'wait 60000\nquit\n' >"$work/cold.velora"
  : >"$work/cold-$mode"; : >"$work/cold-cpu-$mode"
  exit_after_first=1
  for r in 1 2 3 4 5 6 7; do
    app "$mode" "$work/cold.velora" "$work/cold-$mode-$r.out"
    sed -n 's/^velora-stats .*first-frame-ms=\([0-9.]*\).*/\1/p' "$work/cold-$mode-$r.out" >>"$work/cold-$mode"
    sed -n 's/^velora-stats .*first-frame-cpu-ms=\([0-9.]*\).*/\1/p' "$work/cold-$mode-$r.out" >>"$work/cold-cpu-$mode"
  done
  exit_after_first=""
  c=$(median <"$work/cold-$mode"); u=$(median <"$work/cold-cpu-$mode")
  # Judged on its CPU time: on a shared machine the wall time mostly waits for the core.
  row "$label: cold start to the first frame" "CPU $u ms (wall $c ms)" "<= 30 ms" "$u" 30
  # Where that CPU went, step by step (the medians of each step over the starts).
  steps=""
  for step in loading window services app first-frame; do
    for r in 1 2 3 4 5 6 7; do
      sed -n "s/^velora-startup .* $step=\([0-9.]*\).*/\1/p" "$work/cold-$mode-$r.out"
    done >"$work/cold-step"
    steps="$steps $step $(median <"$work/cold-step")"
  done
  echo "   its CPU by step (ms):$steps"
  fi

  if part main; then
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
    v=$(med idle cpu-ms-per-s $files); f=$(med idle frames $files); m=$(longest idle -- $files)
    row "$label: dashboard alone 30 s" "$v ms CPU a second, $f frames, longest $m" "<= 2 ms a second" "$v" 2
    frame_row "$label: carousel fade" fade 6 8 $files
    frame_row "$label: side-menu open and close" menu 6 8 $files
    frame_row "$label: slide login <-> forgot password" slide-forgot 6 8 $files
    frame_row "$label: the same, shown again" slide-forgot-again 6 8 $files
    m=$(longest register -- $files)
    row "$label: register scene, its one frame" "longest $m ms" "<= 8 ms" "$m" 8
    m=$(longest register-again -- $files)
    row "$label: the same, shown again" "longest $m ms" "<= 8 ms" "$m" 8
    frame_row "$label: slide register -> login" slide-register-back 6 8 $files
    frame_row "$label: the same, shown again" slide-register-back-again 6 8 $files
    frame_row "$label: slide login -> home" slide-home 4 8 $files
  }
  fi

  if part memory; then
  dfiles=""; ffiles=""
  for r in $(seq "$runs"); do
    app "$mode" "$work/dashboard.velora" "$work/dashboard-$mode-$r.out"
    app "$mode" "$work/floor.velora" "$work/floor-$mode-$r.out" "$floor"
    dfiles="$dfiles $work/dashboard-$mode-$r.out"; ffiles="$ffiles $work/floor-$mode-$r.out"
  done
  # shellcheck disable=SC2086
  {
    steady=$(awk -v a="$(mem 1 $dfiles)" -v f="$(mem 1 $ffiles)" 'BEGIN {printf "%.1f", (a - f) / 1024}')
    peak=$(awk -v a="$(mem 2 $dfiles)" -v f="$(mem 2 $ffiles)" 'BEGIN {printf "%.1f", (a - f) / 1024}')
    row "$label: dashboard private memory above the floor" "steady $steady MB, peak $peak MB" \
      "steady <= 6, peak <= 9 MB" "$steady" 6 "$peak" 9
  }
  fi

  if part cards; then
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
    frame_row "$label: memory-card list scroll" cards-scroll 16.7 16.7 $cfiles
    frame_row "$label: memory-card search of 500 as typed" cards-search 16.7 16.7 $cfiles
  }
  fi

  if part history; then
  hfiles=""
  for r in $(seq "$runs"); do
    rm -f "$work/history.db"
    # The seed script fills a store database with history rows: DB MEMBER ROWS STAMPID.
    VELORA_STORE="$store" "$seed" "$work/history.db" 6100001 10000 12 >/dev/null
    history_service_on "$work/history.db"
    app "$mode" "$work/history.velora" "$work/history-$mode-$r.out"
    finished "$work/history-$mode-$r.out" history-scroll
    history_service_off
    hfiles="$hfiles $work/history-$mode-$r.out"
  done
  # shellcheck disable=SC2086
  {
    o=$(wall history-open $hfiles); m=$(longest history-open history-shown -- $hfiles)
    row "$label: stamp history of 10,000: tap -> rows" "$o ms, longest frame $m ms" "<= 50 ms, longest <= 16" \
      "$o" 50 "$m" 16
    frame_row "$label: stamp history scroll" history-scroll 6 16.7 $hfiles
  }
  fi

  part coupons || continue
  list_runs "$mode" coupons list "$work/coupons.velora" "$work/coupons-demo.velora"
  list_runs "$mode" coupon-history history "$work/coupon-history.velora" "$work/coupon-history-demo.velora"
  for name in coupons coupon-history; do
    many=""; demo=""
    for r in $(seq "$runs"); do
      many="$many $work/$name-$mode-$r.out"; demo="$demo $work/$name-demo-$mode-$r.out"
    done
    # shellcheck disable=SC2086
    {
      o=$(wall "$name-open" $many); m=$(longest "$name-open" "$name-shown" -- $many)
      row_kb=$(awk -v a="$(mem 1 $many)" -v d="$(mem 1 $demo)" 'BEGIN {printf "%.2f", (a - d) / 10000}')
      case $name in coupons) what="coupon list" ;; *) what="coupon history" ;; esac
      row "$label: $what of 10,000: tap -> rows" "$o ms, longest frame $m ms" "<= 50 ms, longest <= 16" \
        "$o" 50 "$m" 16
      row "$label: $what of 10,000: memory a row" "$row_kb KB" "<= 1 KB" "$row_kb" 1
    }
  done
done
echo "(frames: CPU time of the event thread per frame, loop pass + render + present; pinned to cores $cpus;"
echo " memory: Anonymous of /proc/PID/smaps_rollup, the last half second and the largest sample; the floor is $floor)"
