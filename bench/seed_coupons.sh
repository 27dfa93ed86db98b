#!/bin/sh
# Fills the stand-in store's database with coupons for one member, for measuring long coupon
# lists. Run it while the store is stopped (or before it starts).
#
# Usage: bench/seed_coupons.sh DBFILE MEMBERID N [list|history]
#   DBFILE    the store's database; when it does not exist yet it is made with the demo
#             data first (by $VELORA_STORE, default build/server/velora-store)
#   MEMBERID  e.g. 6100001 (somchai)
#   N         coupons to add
#   list      (default) N unused coupons of group 201 ("คูปองส่วนลด 100 บาท"), numbered
#             CB0000001 on, expiring in 30 days (before the demo ones: CB0000001 is the
#             list's first row)
#   history   N coupons of group 202 the member has used at shop SP000001, numbered
#             CH0000001 on, one a minute up to now (CH<N> is the history's first row)
# Prints "seeded N coupons (list|history) for MEMBERID".
#
# The store answers HistoryCouponUsed with the newest 200 uses only;
# bench/history_service.cpp (build/bench/bench_history_service) answers with all of them.
set -eu
[ $# -ge 3 ] || { sed -n '2,/^set/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
db=$1; member=$2; count=$3; kind=${4:-list}
case $count in '' | *[!0-9]*) echo "N must be a whole number: $count" >&2; exit 2 ;; esac
case $member in '' | *[!0-9A-Za-z]*) echo "MEMBERID must be letters and digits: $member" >&2; exit 2 ;; esac
case $kind in list | history) ;; *) echo "the kind is list or history: $kind" >&2; exit 2 ;; esac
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

if [ "$count" -gt 0 ] && [ "$kind" = list ]; then
  sqlite3 "$db" <<SQL
.bail on
PRAGMA foreign_keys = ON;
BEGIN;
WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < $count)
INSERT INTO coupons (number, group_id, owner_id, expire, used)
SELECT printf('CB%07d', n), 201, '$member', datetime('now', 'localtime', '+30 days'), 0 FROM seq;
COMMIT;
SQL
elif [ "$count" -gt 0 ]; then
  sqlite3 "$db" <<SQL
.bail on
PRAGMA foreign_keys = ON;
BEGIN;
WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < $count)
INSERT INTO coupons (number, group_id, owner_id, expire, used)
SELECT printf('CH%07d', n), 202, '$member', datetime('now', 'localtime', '+30 days'), 1 FROM seq;
WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < $count)
INSERT INTO coupon_uses (coupon_number, member_id, kind, place, used_at)
SELECT printf('CH%07d', n), '$member', 'use', 'SP000001',
       datetime('now', 'localtime', printf('-%d minutes', $count - n)) FROM seq;
COMMIT;
SQL
fi
echo "seeded $count coupons ($kind) for $member"
