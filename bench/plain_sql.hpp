#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

namespace orvo::bench {

using SqlParameter = std::variant<std::string_view, std::int64_t>;

// The limit a command is measured against: its SQL on a bare connection, the parameters bound in order as
// ?1, ?2, …, stepped to the end with every column read in its stored type, as a repository reads it.
// Answers the row count.
std::size_t step_all(sqlite3* db, const char* sql, std::initializer_list<SqlParameter> parameters = {});

// What available stock must read: every purchase newest first, and every invoice description.
void read_descriptions_and_purchases(sqlite3* db);

}  // namespace orvo::bench
