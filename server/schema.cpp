/*
 * Creates the store's SQLite tables, tells whether a member exists yet, and empties the tables
 * again. Many tables refer to members, stamp_types or coupon_groups by foreign key, so where keys
 * are enforced the parent rows have to be inserted first and deleted last. kTables repeats the
 * table names in an order fit for deleting, so a table added to createSchema() needs an entry
 * there as well, ahead of the tables it refers to. createSchema() has to come first, since the
 * other two functions query tables that must exist.
 */
#include "schema.h"

namespace store {

namespace {
// Order matters for clearing: children before parents.
const char* const kTables[] = {"shop_order_items", "shop_orders",        "shop_cart",   "password_resets",
                               "sms_outbox",       "installed_versions", "coupon_uses", "gift_vouchers",
                               "coupons",          "coupon_groups",      "stamp_moves", "stamp_balances",
                               "promotions",       "staff_codes",        "shops",       "old_customers",
                               "members",          "stamp_types",        "pictures",    "app_versions"};
}  // namespace

// IF NOT EXISTS makes a second run leave tables and rows as they are. It also means that an
// existing table is not altered: a column, default or CHECK added to the text below reaches only a
// database that lacks the table, and an older file needs an ALTER TABLE or a rebuild.
void createSchema(Connection& conn) {
    // The constraints carry rules of their own. A stamp balance is one row per member and stamp
    // type and cannot go below zero, so taking 5 stamps from 3 is refused by the database.
    // password_resets and installed_versions are keyed by member, which allows one row each. A
    // cart line cannot hold quantity 0, so an emptied line has to be deleted. Dates and times are
    // TEXT, so the comparisons of start and stop in the promotion lists compare strings and need a
    // format that sorts in time order.
    conn.exec(R"SQL(
CREATE TABLE IF NOT EXISTS members (
  id TEXT PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  pwd_salt TEXT NOT NULL,
  pwd_hash TEXT NOT NULL,
  pwd_iterations INTEGER NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  idcard TEXT NOT NULL DEFAULT '',
  old_id TEXT,
  customer_id TEXT,
  email TEXT NOT NULL DEFAULT '',
  line TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  address1 TEXT NOT NULL DEFAULT '', address2 TEXT NOT NULL DEFAULT '', address3 TEXT NOT NULL DEFAULT '',
  address4 TEXT NOT NULL DEFAULT '', address5 TEXT NOT NULL DEFAULT '',
  cus_type TEXT NOT NULL DEFAULT 'Member',
  token TEXT,
  created TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS members_idcard ON members(idcard);
CREATE TABLE IF NOT EXISTS old_customers (
  idcard TEXT PRIMARY KEY,
  customer_id TEXT NOT NULL UNIQUE,
  old_id TEXT NOT NULL,
  hname TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  mobile TEXT NOT NULL DEFAULT '',
  telnumber TEXT NOT NULL DEFAULT '',
  app_state TEXT NOT NULL DEFAULT 'none'
);
CREATE TABLE IF NOT EXISTS stamp_types (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  colour TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS stamp_balances (
  member_id TEXT NOT NULL REFERENCES members(id),
  stamp_id INTEGER NOT NULL REFERENCES stamp_types(id),
  remain INTEGER NOT NULL CHECK (remain >= 0),
  PRIMARY KEY (member_id, stamp_id)
);
CREATE TABLE IF NOT EXISTS stamp_moves (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  member_id TEXT NOT NULL REFERENCES members(id),
  stamp_id INTEGER NOT NULL REFERENCES stamp_types(id),
  doc_no TEXT NOT NULL DEFAULT '',
  promotion_name TEXT NOT NULL DEFAULT '',
  at TEXT NOT NULL,
  receive INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0,
  remain INTEGER NOT NULL,
  sum_total TEXT NOT NULL DEFAULT '.0000'
);
CREATE INDEX IF NOT EXISTS stamp_moves_member ON stamp_moves(member_id, stamp_id, id);
CREATE TABLE IF NOT EXISTS promotions (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  detail TEXT NOT NULL DEFAULT '',
  start TEXT NOT NULL,
  stop TEXT NOT NULL,
  discount TEXT NOT NULL DEFAULT '0',
  disstamp TEXT NOT NULL DEFAULT '0',
  stamp_id INTEGER NOT NULL REFERENCES stamp_types(id),
  exchange INTEGER NOT NULL DEFAULT 0,
  deduction_type TEXT NOT NULL DEFAULT '',
  by_shop_every TEXT NOT NULL DEFAULT '0',
  cash TEXT NOT NULL DEFAULT '.00',
  cash_fix INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS staff_codes (
  code TEXT PRIMARY KEY,
  staff_name TEXT NOT NULL,
  shop_code TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS shops (
  code TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  member_id TEXT REFERENCES members(id)
);
CREATE TABLE IF NOT EXISTS coupon_groups (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  price TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS coupons (
  number TEXT PRIMARY KEY,
  group_id INTEGER NOT NULL REFERENCES coupon_groups(id),
  owner_id TEXT REFERENCES members(id),
  expire TEXT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS coupons_owner ON coupons(owner_id, group_id);
-- One row per coupon used at a shop (kind 'use', place = shop code) or given to another
-- member (kind 'transfer', place = the recipient's member id).
CREATE TABLE IF NOT EXISTS coupon_uses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  coupon_number TEXT NOT NULL REFERENCES coupons(number),
  member_id TEXT NOT NULL REFERENCES members(id),
  kind TEXT NOT NULL CHECK (kind IN ('use', 'transfer')),
  place TEXT NOT NULL,
  used_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS coupon_uses_member ON coupon_uses(member_id, id);
CREATE TABLE IF NOT EXISTS gift_vouchers (
  code TEXT PRIMARY KEY,
  stamp_id INTEGER REFERENCES stamp_types(id),
  stamps INTEGER NOT NULL DEFAULT 0,
  coupon_group INTEGER REFERENCES coupon_groups(id),
  expire TEXT NOT NULL,
  used_by TEXT REFERENCES members(id),
  used_at TEXT
);
CREATE TABLE IF NOT EXISTS pictures (
  id INTEGER PRIMARY KEY,
  module TEXT NOT NULL,
  sort INTEGER NOT NULL,
  name TEXT NOT NULL,
  detail TEXT NOT NULL DEFAULT '',
  caption TEXT NOT NULL DEFAULT '',
  colour TEXT NOT NULL DEFAULT '#a01020'
);
CREATE TABLE IF NOT EXISTS app_versions (
  version TEXT PRIMARY KEY,
  allowed INTEGER NOT NULL,
  released TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS installed_versions (
  member_id TEXT NOT NULL REFERENCES members(id),
  version TEXT NOT NULL,
  at TEXT NOT NULL,
  PRIMARY KEY (member_id)
);
CREATE TABLE IF NOT EXISTS shop_cart (
  uid TEXT NOT NULL,
  product TEXT NOT NULL,
  quantity INTEGER NOT NULL CHECK (quantity > 0),
  PRIMARY KEY (uid, product)
);
CREATE TABLE IF NOT EXISTS shop_orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid TEXT NOT NULL,
  total TEXT NOT NULL,
  at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS shop_order_items (
  order_id INTEGER NOT NULL REFERENCES shop_orders(id),
  product TEXT NOT NULL,
  quantity INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sms_outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone TEXT NOT NULL,
  idcard TEXT NOT NULL,
  message TEXT NOT NULL,
  at TEXT NOT NULL
);
-- A temporary password sent by SMS, kept only as a salted hash until it is used, replaced
-- or expires; the member's own password stays valid meanwhile.
CREATE TABLE IF NOT EXISTS password_resets (
  member_id TEXT PRIMARY KEY REFERENCES members(id),
  pwd_salt TEXT NOT NULL,
  pwd_hash TEXT NOT NULL,
  pwd_iterations INTEGER NOT NULL,
  expires TEXT NOT NULL,
  outbox_id INTEGER NOT NULL REFERENCES sms_outbox(id)
);
)SQL");
}

// COUNT(*) without grouping yields one row even for an empty table, so the result of step() needs
// no check. Rows in other tables do not matter here: a database with pictures and stamp types but
// no members still counts as empty.
bool databaseIsEmpty(Connection& conn) {
    auto& st = conn.prepare("SELECT COUNT(*) FROM members");
    st.step();
    return st.integer(0) == 0;
}

void clearAllTables(Connection& conn) {
    // Following kTables removes password_resets before sms_outbox and both before members; the
    // other way round, an enforced foreign key would refuse to delete a member who still has a
    // balance. Each DELETE is a statement of its own and no transaction is opened here, so a
    // caller that wants all or nothing has to hold one.
    for (const char* table : kTables) conn.exec(std::string("DELETE FROM ") + table);
    // SQLite remembers the highest AUTOINCREMENT id of each table in sqlite_sequence, and deleting
    // the rows does not lower it. Clearing it lets the ids of stamp_moves, coupon_uses,
    // shop_orders and sms_outbox start from 1 again. SQLite makes this table itself, once a table
    // with AUTOINCREMENT has been created.
    conn.exec("DELETE FROM sqlite_sequence");
}

}  // namespace store
