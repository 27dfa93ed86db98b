#!/bin/sh
# Measures the program as a member's desktop would run it:
#   idle CPU with a still page (30 s, /usr/bin/time) and on the dashboard of a logged-in
#   member, frames drawn while idle, cold start to the first presented frame (median of 20
#   runs, also with the web service unreachable), peak resident memory headless and in a
#   1080x1920 window (Xvfb), with the floor the program's shared libraries alone give
#   (`velora --help`), what the resident pages of the largest sample hold (binary,
#   libraries, fonts, heap, anonymous), and private memory (Anonymous of
#   /proc/PID/smaps_rollup: heap and anonymous mappings) on the dashboard, steady and at
#   its peak, above the floor program (bench/floor.cpp: the same libraries and frame at the
#   same screen size, showing one Thai line).
# Usage: bench/shell_measure.sh [BUILD_DIR] [memory]   (default build/; "memory": only the
#   memory figures)
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
only=${2:-all}
velora="$build/app/velora"
floor="$build/bench/bench_floor"
store="$build/server/velora-store"
work=$(mktemp -d)
port=$((20000 + $$ % 20000))
unreachable="http://127.0.0.1:9"
server_pid=""; xvfb_pid=""
trap end_run EXIT

"$store" --port "$port" --db "$work/store.db" --reset >"$work/store.log" 2>&1 &
server_pid=$!
wait_listening "$work/store.log" "shell_measure: the store service"
reachable="http://127.0.0.1:$port"

display=""
if command -v Xvfb >/dev/null 2>&1; then
  Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  display=":77"
fi

# run SERVICE MODE SCRIPT -> "wall_s user_s sys_s maxrss_kb" on stdout, stats in $work/stats
run() {
  service=$1; mode=$2; script=$3
  printf '%s\n' "$script" >"$work/script.velora"
  if [ "$mode" = headless ]; then set -- --headless; else set -- ; fi
  env VELORA_SERVICE_URL="$service" VELORA_STORE_URL="$service" VELORA_QR_URL="$service" \
      VELORA_STATS=1 DISPLAY="$display" \
      /usr/bin/time -f "%e %U %S %M" -o "$work/time" \
      "$velora" "$@" --data-dir "$work/data-$mode" --script "$work/script.velora" >/dev/null 2>"$work/stats" || true
  cat "$work/time"
}
frames() { sed -n 's/.*frames=\([0-9]*\).*/\1/p' "$work/stats"; }

idle() {
  mode=$1
  settle='wait 3000'
  base=$(run "$unreachable" "$mode" "$settle
quit"); base_frames=$(frames)
  long=$(run "$unreachable" "$mode" "$settle
wait 30000
quit"); long_frames=$(frames)
  echo "$base $long" | awk -v m="$mode" -v f=$((long_frames - base_frames)) \
    '{cpu = ($6 + $7 - $2 - $3) * 1000 / 30; printf "idle %-8s %.2f ms CPU per second over 30 s, %d frames drawn\n", m, cpu, f}'
}

login_script="$(demo_login)
wait 3000"

# idle on the dashboard: a logged-in run with 30 s more against one without
idle_dashboard() {
  mode=$1
  # Each run logs in afresh: a stored session would skip the login scene.
  rm -rf "$work/data-$mode"
  base=$(run "$reachable" "$mode" "$login_script
quit"); base_frames=$(frames)
  rm -rf "$work/data-$mode"
  long=$(run "$reachable" "$mode" "$login_script
wait 30000
quit"); long_frames=$(frames)
  rm -rf "$work/data-$mode"  # the runs after these log in too
  echo "$base $long" | awk -v m="$mode" -v f=$((long_frames - base_frames)) \
    '{cpu = ($6 + $7 - $2 - $3) * 1000 / 30; printf "idle %-8s %.2f ms CPU per second over 30 s on the dashboard, %d frames drawn\n", m, cpu, f}'
}

# sample PROGRAM MODE SCRIPT -> "steady_anon_kb peak_anon_kb steady_rss_kb peak_rss_kb": the
# last sample (the script's final wait) and the largest, every 50 ms
sample() {
  program=$1; mode=$2
  printf '%s\n' "$3" >"$work/sample.velora"
  if [ "$mode" = headless ]; then set -- --headless; else set -- ; fi
  rm -rf "$work/data-s-$mode"  # a fresh start: no stored session
  env VELORA_SERVICE_URL="$reachable" VELORA_STORE_URL="$reachable" VELORA_QR_URL="$reachable" \
      DISPLAY="$display" "$program" "$@" --device 1080x1920 --data-dir "$work/data-s-$mode" \
      --script "$work/sample.velora" >/dev/null 2>&1 &
  pid=$!
  last=""; peak_anon=0; peak_rss=0
  while awk '/^State:/ {exit ($2 == "Z")}' "/proc/$pid/status" 2>/dev/null; do
    now=$(awk '/^Rss:/ {r = $2} /^Anonymous:/ {a = $2} END {if (a != "") print a, r}' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
    if [ -n "$now" ]; then
      last=$now
      set -- $now
      [ "$1" -gt "$peak_anon" ] && peak_anon=$1
      [ "$2" -gt "$peak_rss" ] && peak_rss=$2
    fi
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true
  set -- $last
  echo "${1:-0} $peak_anon ${2:-0} $peak_rss"
}

# private memory on the dashboard above the floor program, three runs each, medians
private() {
  mode=$1
  : >"$work/app.private"; : >"$work/floor.private"
  for _ in 1 2 3; do
    sample "$velora" "$mode" "$login_script
quit" >>"$work/app.private"
    sample "$floor" "$mode" 'wait 3000
quit' >>"$work/floor.private"
  done
  col() { awk -v c="$1" '{print $c}' "$2" | median; }
  awk -v m="$mode" -v as="$(col 1 "$work/app.private")" -v ap="$(col 2 "$work/app.private")" \
      -v fs="$(col 1 "$work/floor.private")" -v fp="$(col 2 "$work/floor.private")" \
      -v ars="$(col 3 "$work/app.private")" -v arp="$(col 4 "$work/app.private")" \
      -v frs="$(col 3 "$work/floor.private")" 'BEGIN {
    printf "private memory %-8s dashboard above the floor: steady %+.1f MB, peak %+.1f MB (app %.1f / %.1f MB, floor %.1f / %.1f MB; RSS app %.1f / %.1f MB, floor %.1f MB; medians of 3 at 1080x1920)\n",
      m, (as - fs) / 1024, (ap - fp) / 1024, as / 1024, ap / 1024, fs / 1024, fp / 1024, ars / 1024, arp / 1024, frs / 1024 }'
}

cold() {
  mode=$1; service=$2; label=$3
  : >"$work/cold"
  for _ in $(seq 20); do
    VELORA_EXIT_AFTER_FIRST_FRAME=1 run "$service" "$mode" "wait 60000" >>"$work/cold"
  done
  wall=$(awk '{print $1 * 1000}' "$work/cold" | median)
  cpu=$(awk '{print ($2 + $3) * 1000}' "$work/cold" | median)
  echo "cold start $mode ($label): median wall ${wall} ms, median CPU ${cpu} ms (20 runs, to the first frame, process exit included)"
}

peak() {
  mode=$1
  out=$(run "$reachable" "$mode" "$login_script
quit")
  echo "$out" | awk -v m="$mode" '{printf "peak RSS %-8s %.1f MB (login to the dashboard at 1080x1920)\n", m, $4 / 1024}'
}

# breakdown MODE -> the resident memory of the largest sample taken while logging in to the
# dashboard, split by what the pages hold: our binary, shared libraries, font files,
# other files, heap, anonymous mappings, stacks.
breakdown() {
  mode=$1
  printf '%s\nquit\n' "$login_script" >"$work/script.velora"
  if [ "$mode" = headless ]; then set -- --headless; else set -- ; fi
  env VELORA_SERVICE_URL="$reachable" VELORA_STORE_URL="$reachable" VELORA_QR_URL="$reachable" \
      DISPLAY="$display" "$velora" "$@" --data-dir "$work/data-b-$mode" --script "$work/script.velora" \
      >/dev/null 2>&1 &
  pid=$!
  best=0
  while awk '/^State:/ {exit ($2 == "Z")}' "/proc/$pid/status" 2>/dev/null; do
    rss=$(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    if [ "${rss:-0}" -gt "$best" ] && cp "/proc/$pid/smaps" "$work/smaps.tmp" 2>/dev/null; then
      best=$rss; mv "$work/smaps.tmp" "$work/smaps"
    fi
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true
  [ -s "$work/smaps" ] || return 0
  awk -v m="$mode" -v bin="$(readlink -f "$velora")" '
    /^[0-9a-f]+-[0-9a-f]+ / { path = $6; for (i = 7; i <= NF; i++) path = path " " $i
      if (path == "") kind = "anonymous"; else if (path == bin) kind = "binary"
      else if (path == "[heap]") kind = "heap"; else if (path ~ /^\[stack/) kind = "stack"
      else if (path ~ /\.so(\.[0-9]+)*$/) { kind = "libraries"; lib = path; sub(/.*\//, "", lib) }
      else if (path ~ /\.(ttf|otf|TTF|OTF)$|fontconfig/) kind = "fonts"
      else if (path ~ /^\[/) kind = "other"; else kind = "files"
      next }
    /^Rss:/ { sum[kind] += $2; total += $2; if (kind == "libraries") perlib[lib] += $2 }
    END {
      printf "RSS breakdown %-8s %.1f MB sampled at its largest:", m, total / 1024
      n = split("binary libraries fonts files heap anonymous stack other", order, " ")
      for (i = 1; i <= n; i++) if (sum[order[i]]) printf " %s %.1f", order[i], sum[order[i]] / 1024
      printf " (MB)\n"
      for (l in perlib) printf "%d %s\n", perlib[l], l | "sort -rn | head -8 | awk \x27{printf \"  library %-28s %.1f MB\\n\", $2, $1 / 1024}\x27"
    }' "$work/smaps"
}

if [ "$only" != memory ]; then
  idle headless
  [ -n "$display" ] && idle window
  idle_dashboard headless
  [ -n "$display" ] && idle_dashboard window
  cold headless "$reachable" "service up"
  cold headless "$unreachable" "service unreachable"
  if [ -n "$display" ]; then
    cold window "$reachable" "service up"
    cold window "$unreachable" "service unreachable"
  fi
fi
/usr/bin/time -f "%M" -o "$work/time" "$velora" --help >/dev/null
awk '{printf "peak RSS %-8s %.1f MB (velora --help: the libraries alone)\n", "help", $1 / 1024}' "$work/time"
peak headless
[ -n "$display" ] && peak window
breakdown headless
[ -n "$display" ] && breakdown window
private headless
[ -n "$display" ] && private window
exit 0
