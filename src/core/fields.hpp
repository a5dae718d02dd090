#pragma once

// One field table per record. A record lists each field once, in the order of its reply and of its array
// form: its camelCase name, the member it fills and, for a record read from the database, the SQL
// expression of its column. The member's type says the rest: a text, an integer, a number, a flag, a list,
// another record, and std::optional for a value that may be absent (null in a reply).
//
// The table drives the record's decoding (json_decode.hpp), its reply (below), its column list and its
// row reader (database/records.hpp):
//
//   struct Customer {
//     std::int64_t id = 0;
//     std::optional<std::string> email;
//     static constexpr auto fields() {
//       return std::tuple{fields::field("id", &Customer::id, "id"), fields::field("email", &Customer::email, "email")};
//     }
//   };

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace orvo::fields {

template <class Record, class Member>
struct Field {
  std::string_view key;
  Member Record::*member;
  // The SQL expression the row reader reads the field from; empty when the record is not read from a row
  // or the field is filled otherwise (a job's notes).
  std::string_view column = {};
  // A request field that may be left out, also at the end of the array form: it then keeps the member's
  // initial value.
  bool defaulted = false;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member, std::string_view column = {}) {
  return {key, member, column, false};
}

template <class Record, class Member>
constexpr Field<Record, Member> field_with_default(std::string_view key, Member Record::*member) {
  return {key, member, {}, true};
}

template <class T>
concept Described = requires {
  T::fields();
};

// The table as a constant, so that every field's name, member and column are known when compiling.
template <Described Record>
inline constexpr auto table = Record::fields();

template <Described Record>
inline constexpr std::size_t field_count = std::tuple_size_v<decltype(table<Record>)>;

// No two fields of a table share a name; checked wherever a table is used.
template <Described Record>
consteval bool keys_are_unique() {
  const auto keys =
      std::apply([](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.key...}; }, table<Record>);
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (std::size_t j = i + 1; j < keys.size(); ++j)
      if (keys[i] == keys[j]) return false;
  return true;
}

// Calls `visit(field)` for every field of the record, in table order.
template <Described Record, class Visit>
constexpr void for_each_field(Visit&& visit) {
  static_assert(keys_are_unique<Record>(), "a field name is given twice");
  std::apply([&](const auto&... f) { (visit(f), ...); }, table<Record>);
}

// Calls `visit(field)` for every field that has a column, in table order; the others are left out when
// compiling, so their members need not be readable from a row.
template <Described Record, class Visit>
constexpr void for_each_column(Visit&& visit) {
  static_assert(keys_are_unique<Record>(), "a field name is given twice");
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          if constexpr (!std::get<I>(table<Record>).column.empty()) visit(std::get<I>(table<Record>));
        }(),
        ...);
  }
  (std::make_index_sequence<field_count<Record>>{});
}

}  // namespace orvo::fields

namespace orvo {

// A list of records no longer needed, each moved into the reply; declared here so that a record's own list
// of records is moved too.
template <fields::Described Record>
// NOLINTNEXTLINE(cppcoreguidelines-rvalue-reference-param-not-moved): each record is moved, one at a time
Json json_value(std::vector<Record>&& records);

}  // namespace orvo

namespace orvo::fields {

// The reply: every field in table order, each value as JSON writes it.
template <Described Record>
Json reply_of(const Record& record) {
  Json::object_t members;
  members.reserve(field_count<Record>);
  for_each_field<Record>([&](const auto& f) { members.emplace_back(f.key, json_value(record.*(f.member))); });
  return Json(std::move(members));
}

// The same from a record no longer needed, its texts and lists moved into the reply: a list of tens of
// thousands of records is written without copying a text.
template <Described Record>
Json reply_of(Record&& record) {
  Json::object_t members;
  members.reserve(field_count<Record>);
  for_each_field<Record>(
      [&](const auto& f) { members.emplace_back(f.key, json_value(std::move(record.*(f.member)))); });
  return Json(std::move(members));
}

}  // namespace orvo::fields

namespace orvo {

template <fields::Described Record>
// NOLINTNEXTLINE(cppcoreguidelines-rvalue-reference-param-not-moved): each record is moved, one at a time
Json json_value(std::vector<Record>&& records) {
  Json::array_t list;
  list.reserve(records.size());
  for (Record& record : records) list.push_back(fields::reply_of(std::move(record)));
  return Json(std::move(list));
}

}  // namespace orvo

NLOHMANN_JSON_NAMESPACE_BEGIN
// A record with a field table is written as its reply, inside lists and other records too.
template <orvo::fields::Described Record>
struct adl_serializer<Record, void> {
  static void to_json(orvo::Json& json, const Record& record) { json = orvo::fields::reply_of(record); }
  static void to_json(orvo::Json& json, Record&& record) { json = orvo::fields::reply_of(std::move(record)); }
};
NLOHMANN_JSON_NAMESPACE_END
