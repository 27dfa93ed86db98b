# What the measurement scripts share; sourced by them (they run from the project's root).

# median -> the median of the numbers on standard input, one a line ("-" when there are none)
median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# demo_login [SETTLE_MS] [PAUSE_MS] -> the automation lines that log the demo member in from the
# login scene: wait for it (and SETTLE_MS more), type the name and password, PAUSE_MS (default
# 500), tap the button and wait until the login scene is gone
demo_login() {
  echo 'waitfor "เข้าสู่ระบบ" 15000'
  if [ "${1:-0}" -gt 0 ]; then echo "wait $1"; fi
  printf '%s\n' 'focus "ชื่อผู้ใช้"' 'type somchai' 'focus "รหัสผ่าน"' 'type velora123' "wait ${2:-500}" \
    'tap "เข้าสู่ระบบ"' 'waitgone "ชื่อผู้ใช้" 10000'
}

# wait_listening LOG WHAT [TRIES] -> returns once the service writing LOG says it is listening;
# after TRIES tenths of a second (default 100) says WHAT did not start and ends the script
wait_listening() {
  wl_tries=0
  until grep -q listening "$1" 2>/dev/null; do
    wl_tries=$((wl_tries + 1))
    if [ "$wl_tries" -gt "${3:-100}" ]; then echo "$2 did not start" >&2; exit 1; fi
    sleep 0.1
  done
}

# end_run -> the EXIT trap of a script that started the store service ($server_pid) and an X
# server ($xvfb_pid) for its runs in the work folder $work
end_run() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
