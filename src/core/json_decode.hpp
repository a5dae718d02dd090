#pragma once

// Decoding of command arguments and request records from JSON, with the exact texts the page has always
// received for a value of the wrong shape ("invalid type: string \"x\", expected i64" and the like).

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/fields.hpp"
#include "core/json.hpp"

namespace orvo::decode {

template <class T>
using Decoded = std::expected<T, std::string>;

// How a found value is named in a message: "null", "integer `5`", "string \"x\"", "sequence", "map"...
std::string describe_found(const Json& value);
// A float as the messages write it: shortest round-trip digits, never an exponent, always a decimal point.
std::string format_float(double value);
std::string invalid_type(const Json& found, std::string_view expected);

template <class T>
struct Decoder;

template <>
struct Decoder<std::string> {
  static Decoded<std::string> decode(const Json& value);
};
template <>
struct Decoder<std::int64_t> {
  static Decoded<std::int64_t> decode(const Json& value);
};
template <>
struct Decoder<bool> {
  static Decoded<bool> decode(const Json& value);
};
template <>
struct Decoder<double> {
  static Decoded<double> decode(const Json& value);
};

template <class T>
struct Decoder<std::optional<T>> {
  static Decoded<std::optional<T>> decode(const Json& value) {
    if (value.is_null()) return std::optional<T>{};
    auto inner = Decoder<T>::decode(value);
    if (!inner) return std::unexpected(std::move(inner).error());
    return std::optional<T>{std::move(*inner)};
  }
};

template <class T>
struct Decoder<std::vector<T>> {
  static Decoded<std::vector<T>> decode(const Json& value) {
    if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& element : value) {
      auto item = Decoder<T>::decode(element);
      if (!item) return std::unexpected(std::move(item).error());
      items.push_back(std::move(*item));
    }
    return items;
  }
};

// What a record makes of a field given twice in its object form: the job records count it once, with its
// last value; the others refuse it with "duplicate field `{key}`".
enum class RepeatedField { kLastValue, kRefused };

// How a request record is decoded, beside its field table (core/fields.hpp): the name its messages use
// ("struct NewPurchase"), whether it is also accepted as an array of its fields in table order, and what a
// field given twice does.
struct RequestForm {
  std::string_view name;
  bool accepts_array = true;
  RepeatedField repeated = RepeatedField::kRefused;
};

template <class T>
concept DecodableRecord = fields::Described<T> && requires {
  { T::kRequest } -> std::convertible_to<RequestForm>;
};

// The value of an object's member, the last one when its key repeats (a request keeps every member as it
// was sent, parse_request); none when the key is absent.
const Json* member(const Json& object, std::string_view key);

// An optional value may be left out: of a request record, and of a command's arguments.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

namespace detail {

std::string invalid_length_short(std::size_t count, std::string_view name, std::size_t fields);
std::string invalid_length_long(std::size_t count);

// The object's members in ascending byte order of their keys: records have always been read from a
// key-ordered map, so of two ill-typed members the one whose key sorts first is named. A repeated key keeps
// its members in the order sent, or only its last one with `last_only`.
std::vector<Json::const_iterator> members_by_key(const Json& object, bool last_only);

template <class Record>
Decoded<Record> decode_object(const Json& object) {
  static_assert(fields::keys_are_unique<Record>(), "a field name is given twice");
  Record record{};
  std::optional<std::string> error;
  const auto& table = fields::table<Record>;
  std::array<bool, fields::field_count<Record>> seen{};
  constexpr bool last_only = Record::kRequest.repeated == RepeatedField::kLastValue;
  // Wrong or repeated values are reported in key order, missing fields afterwards in field order.
  for (const auto& it : members_by_key(object, last_only)) {
    if (error) break;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... f) {
          (([&](std::size_t position) {
             if (error || it.key() != f.key) return;
             if (std::exchange(seen[position], true)) {
               error = "duplicate field `" + std::string(f.key) + "`";
               return;
             }
             using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
             auto decoded = Decoder<Member>::decode(it.value());
             if (decoded)
               record.*(f.member) = std::move(*decoded);
             else
               error = std::move(decoded).error();
           }(index++)),
           ...);
        },
        table);
  }
  if (error) return std::unexpected(std::move(*error));
  std::apply(
      [&](const auto&... f) {
        (([&] {
           using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
           if (error || IsOptional<Member>::value || f.defaulted || member(object, f.key)) return;
           error = "missing field `" + std::string(f.key) + "`";
         }()),
         ...);
      },
      table);
  if (error) return std::unexpected(std::move(*error));
  return record;
}

template <class Record>
Decoded<Record> decode_array(const Json& array) {
  Record record{};
  std::optional<std::string> error;
  const auto& table = fields::table<Record>;
  constexpr std::size_t field_count = fields::field_count<Record>;
  std::size_t index = 0;
  std::apply(
      [&](const auto&... f) {
        (([&] {
           if (error) return;
           using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
           if (index >= array.size()) {
             if (!f.defaulted) error = invalid_length_short(array.size(), Record::kRequest.name, field_count);
             return;
           }
           auto decoded = Decoder<Member>::decode(array[index++]);
           if (decoded)
             record.*(f.member) = std::move(*decoded);
           else
             error = std::move(decoded).error();
         }()),
         ...);
      },
      table);
  if (error) return std::unexpected(std::move(*error));
  if (array.size() > field_count) return std::unexpected(invalid_length_long(array.size()));
  return record;
}

}  // namespace detail

template <DecodableRecord Record>
struct Decoder<Record> {
  static Decoded<Record> decode(const Json& value) {
    if (value.is_object()) return detail::decode_object<Record>(value);
    if (value.is_array() && Record::kRequest.accepts_array) return detail::decode_array<Record>(value);
    return std::unexpected(invalid_type(value, "struct " + std::string(Record::kRequest.name)));
  }
};

}  // namespace orvo::decode
