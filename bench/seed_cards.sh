#!/bin/sh
# Fills the app's own database in a data folder with memory cards, for measuring long card
# lists in the running app. Run it before the app starts on that folder.
#
# Usage: bench/seed_cards.sh DATA_DIR N
#   DATA_DIR  the app's data folder (--data-dir); its documents/data.db is made if needed
#   N         cards to add, each with a name, holder, two-line description and number
# Prints "seeded N cards (TOTAL in all)".
set -eu
[ $# -eq 2 ] || { sed -n '2,/^set/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
dir=$1; count=$2
case $count in '' | *[!0-9]*) echo "N must be a whole number: $count" >&2; exit 2 ;; esac
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (scripts/install-deps)" >&2; exit 1; }
mkdir -p "$dir/documents"
# The table as the app makes it; the app keeps an existing one.
sqlite3 "$dir/documents/data.db" <<SQL
CREATE TABLE IF NOT EXISTS memory_card (id INTEGER PRIMARY KEY AUTOINCREMENT,
  cardname TEXT, name TEXT, description TEXT, cardimage TEXT, cdate TEXT, barcode TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $count)
INSERT INTO memory_card (cardname, name, description, cardimage, cdate, barcode)
SELECT 'บัตรสมาชิกร้านค้า ' || i, 'สมชาย ใจดี', 'สะสมแต้มทุกครั้งที่ซื้อ' || char(10) || 'บัตรที่ ' || i,
       'bluecard.png', 'วันที่ : 12/23/26 10:00:00', printf('88500%08d', i)
FROM n;
SQL
total=$(sqlite3 "$dir/documents/data.db" "SELECT COUNT(*) FROM memory_card")
echo "seeded $count cards ($total in all)"
