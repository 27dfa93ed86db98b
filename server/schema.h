// The store service's tables and the database setup at start.
#pragma once

#include "database.h"

namespace store {

// Creates missing tables. Safe to call on an existing database.
void createSchema(Connection& conn);
// True when the database holds no members yet (a new file).
bool databaseIsEmpty(Connection& conn);
// Removes every row of every table (for --reset).
void clearAllTables(Connection& conn);

}  // namespace store
