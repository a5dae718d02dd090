#pragma once

// Records read from and written to the database through their field tables (core/fields.hpp): the column
// list of a record, the row reader that fills it, the statements that select it, and the insert and update
// of a record that is one table row.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields.hpp"
#include "database/sqlite.hpp"

namespace orvo::sqlite {

// The SQL expressions of the record's columns, in table order, joined by ", ".
template <fields::Described Record>
const std::string& column_list() {
  static const std::string list = [] {
    std::string joined;
    fields::for_each_column<Record>([&](const auto& f) {
      if (!joined.empty()) joined += ", ";
      joined += f.column;
    });
    return joined;
  }();
  return list;
}

// "SELECT " with the record's columns, then `rest` (its FROM, WHERE and ORDER BY).
template <fields::Described Record>
std::string select_sql(std::string_view rest) {
  std::string sql = "SELECT " + column_list<Record>();
  sql += ' ';
  sql += rest;
  return sql;
}

// Each member type reads its column by the strict rules of RowReader; a flag is an integer other than 0, and
// a list of texts is a column holding them as a JSON array (anything else fails the row).
void read_column(RowReader& row, int column, std::string& value);
void read_column(RowReader& row, int column, std::optional<std::string>& value);
void read_column(RowReader& row, int column, std::int64_t& value);
void read_column(RowReader& row, int column, std::optional<std::int64_t>& value);
void read_column(RowReader& row, int column, double& value);
void read_column(RowReader& row, int column, bool& value);
void read_column(RowReader& row, int column, std::vector<std::string>& value);

// The current row read into a record: the n-th column fills the n-th field that has a column.
template <fields::Described Record>
Record read_record(RowReader& row) {
  Record record{};
  int column = 0;
  fields::for_each_column<Record>([&](const auto& f) { read_column(row, column++, record.*(f.member)); });
  return record;
}

// The rows of "SELECT <columns> <rest>", each read into a record.
template <fields::Described Record, class... Params>
Result<std::vector<Record>> select_all(Connection& connection, std::string_view rest, const Params&... params) {
  return query_all(connection, select_sql<Record>(rest), read_record<Record>, params...);
}
template <fields::Described Record, class... Params>
Result<std::optional<Record>> select_optional(Connection& connection, std::string_view rest, const Params&... params) {
  return query_optional(connection, select_sql<Record>(rest), read_record<Record>, params...);
}
// No row is the error "Query returned no rows".
template <fields::Described Record, class... Params>
Result<Record> select_one(Connection& connection, std::string_view rest, const Params&... params) {
  return query_one(connection, select_sql<Record>(rest), read_record<Record>, params...);
}

namespace detail {

// The record's columns but "id", the row id the database assigns, and binds their values in that order.
template <fields::Described Record>
std::vector<std::string_view> stored_columns() {
  std::vector<std::string_view> columns;
  fields::for_each_column<Record>([&](const auto& f) {
    if (f.column != "id") columns.push_back(f.column);
  });
  return columns;
}

template <fields::Described Record>
Result<void> bind_stored(Statement& statement, const Record& record) {
  int index = 0;
  Result<void> bound;
  fields::for_each_column<Record>([&](const auto& f) {
    if (bound && f.column != "id") bound = statement.bind(++index, record.*(f.member));
  });
  return bound;
}

Result<void> run(Connection& connection, const std::string& sql, auto bind) {
  ORVO_TRY(statement, connection.prepare(sql));
  ORVO_CHECK(bind(statement));
  while (true) {
    ORVO_TRY(has_row, statement.step());
    if (!has_row) return {};
  }
}

}  // namespace detail

// Inserts the record as a new row of `table`, its columns being plain column names; answers the new id.
template <fields::Described Record>
Result<std::int64_t> insert_record(Connection& connection, std::string_view table, const Record& record) {
  const auto columns = detail::stored_columns<Record>();
  std::string sql = "INSERT INTO " + std::string(table) + "(";
  std::string values = ") VALUES(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    sql += (i ? "," : "") + std::string(columns[i]);
    values += (i ? ",?" : "?") + std::to_string(i + 1);
  }
  ORVO_CHECK(detail::run(connection, sql + values + ")",
                         [&](Statement& statement) { return detail::bind_stored(statement, record); }));
  return connection.last_insert_rowid();
}

// Rewrites every column of the row `id` of `table` from the record; the number of changed rows is not looked at.
template <fields::Described Record>
Result<void> update_record(Connection& connection, std::string_view table, const Record& record, std::int64_t id) {
  const auto columns = detail::stored_columns<Record>();
  std::string sql = "UPDATE " + std::string(table) + " SET ";
  for (std::size_t i = 0; i < columns.size(); ++i)
    sql += (i ? "," : "") + std::string(columns[i]) + "=?" + std::to_string(i + 1);
  sql += " WHERE id=?" + std::to_string(columns.size() + 1);
  return detail::run(connection, sql, [&](Statement& statement) -> Result<void> {
    ORVO_CHECK(detail::bind_stored(statement, record));
    return statement.bind(static_cast<int>(columns.size()) + 1, id);
  });
}

}  // namespace orvo::sqlite
