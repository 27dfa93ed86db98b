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
