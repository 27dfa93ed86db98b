// The store service's tables and the database setup at start.
#pragma once

#include "database.h"

namespace store {

// Creates missing tables. Safe to call on an existing database.
void create_schema(Connection& conn);
// True when the database holds no members yet (a new file).
bool database_is_empty(Connection& conn);
// Removes every row of every table (for --reset).
void clear_all_tables(Connection& conn);

}  // namespace store
