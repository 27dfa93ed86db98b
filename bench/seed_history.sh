#!/bin/sh
# Fills the stand-in store's database with stamp movements for one member, for measuring
# long history lists. Run it while the store is stopped (or before it starts).
#
# Usage: bench/seed_history.sh DBFILE MEMBERID N [STAMPID] [NAMES]
#   DBFILE    the store's database; when it does not exist yet it is made with the demo
#             data first (by $VELORA_STORE, default build/server/velora-store)
#   MEMBERID  e.g. 6100001 (somchai)
#   N         movements to add (received, used, or both), newest last
#   STAMPID   stamp type, default 12
#   NAMES     "short" (default: everyday promotion names) or "long" (names of three lines
#             and more on the history page)
# Prints "seeded N movements of type STAMPID for MEMBERID (TOTAL in all)".
#
# The store answers GetStamp with the newest 200 movements only; bench/history_service.cpp
# (build/bench/bench_history_service) answers with all of them.
set -eu
[ $# -ge 3 ] || { sed -n '2,/^set/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
db=$1; member=$2; count=$3; stamp=${4:-12}; names=${5:-short}
case $count in '' | *[!0-9]*) echo "N must be a whole number: $count" >&2; exit 2 ;; esac
case $stamp in '' | *[!0-9]*) echo "STAMPID must be a whole number: $stamp" >&2; exit 2 ;; esac
case $member in '' | *[!0-9A-Za-z]*) echo "MEMBERID must be letters and digits: $member" >&2; exit 2 ;; esac
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (scripts/install-deps)" >&2; exit 1; }

if [ ! -s "$db" ]; then
  store=${VELORA_STORE:-$(dirname "$0")/../build/server/velora-store}
  log=$(mktemp)
  port=$((30000 + $$ % 20000))
  "$store" --port "$port" --db "$db" >"$log" 2>&1 &
  pid=$!
  i=0
  until grep -q listening "$log"; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then cat "$log" >&2; rm -f "$log"; exit 1; fi
    sleep 0.1
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -f "$log"
fi

if [ "$names" = long ]; then
  name="'ส่วนลดพิเศษสำหรับสมาชิกเวโลราเมื่อซื้อสินค้าในห้างครบทุกห้าร้อยบาทรับแสตมป์เพิ่มอีกสองเท่าตลอดเดือนนี้เท่านั้น ครั้งที่ ' || n"
else
  name="CASE n % 3 WHEN 0 THEN 'ส่วนลด 50 บาท' WHEN 1 THEN 'แลกแก้วน้ำเวโลรา' ELSE '' END"
fi

[ "$count" -gt 0 ] && sqlite3 "$db" <<SQL
.bail on
PRAGMA foreign_keys = ON;
BEGIN;
WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < $count)
INSERT INTO stamp_moves (member_id, stamp_id, doc_no, promotion_name, at, receive, used, remain, sum_total)
SELECT '$member', $stamp, printf('DOC%06d', n), $name,
       datetime('now', 'localtime', printf('-%d minutes', $count - n)),
       CASE WHEN n % 4 = 0 THEN 0 ELSE 1 + n % 5 END,
       CASE WHEN n % 4 = 0 THEN 2 ELSE 0 END,
       1000 + n,
       CASE WHEN n % 2 = 0 THEN printf('%d.0000', 100 + n % 900) ELSE '.0000' END
FROM seq;
COMMIT;
SQL
total=$(sqlite3 "$db" "SELECT COUNT(*) FROM stamp_moves WHERE member_id = '$member' AND stamp_id = $stamp")
echo "seeded $count movements of type $stamp for $member ($total in all)"
