#pragma once

#include "database/sqlite.hpp"

namespace orvo::database {

// Brings any earlier database up to the current shape: the schema script, migrations 1 to 9 and the
// add-column steps, in their fixed order. Every step changes nothing when its effect is already present,
// so the sequence runs in full on every new connection. The first failing statement ends it.
Result<void> apply_schema(sqlite::Connection& connection);

// Adds each column the table lacks, in the order given.
struct ColumnSpec {
  const char* name;
  const char* type;
};
Result<void> ensure_columns(sqlite::Connection& connection, const char* table,
                            std::initializer_list<ColumnSpec> columns);

}  // namespace orvo::database
