// The demo data a tester walks the app with: members, stamps, promotions, coupons,
// vouchers, staff codes, shops, news and pictures. Listed for people in server/DEMO.md.
#pragma once

#include "database.h"

namespace store {

// Replaces every row with the demo data, in one transaction. Dates of promotions and
// coupons are set relative to now so the demo never goes stale.
void loadDemoData(Pool& pool, Connection& conn);

}  // namespace store
