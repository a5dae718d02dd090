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

// One field of a request record: its camelCase key and the member it fills. A field with a default takes
// the member's value-initialised value when left out (also at the end of the array form).
template <class Record, class Member>
struct Field {
  std::string_view key;
  Member Record::*member;
  bool has_default = false;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member) {
  return {key, member, false};
}
template <class Record, class Member>
constexpr Field<Record, Member> field_with_default(std::string_view key, Member Record::*member) {
  return {key, member, true};
}

// What a record makes of a field given twice in its object form: the job records count it once, with its
// last value; the others refuse it with "duplicate field `{key}`".
enum class RepeatedField { kLastValue, kRefused };

// Each request record specialises this with `name`, `accepts_array`, `repeated` and `fields()` (a tuple of
// Field).
template <class Record>
struct RecordTraits;

template <class T>
concept DecodableRecord = requires {
  { RecordTraits<T>::name } -> std::convertible_to<std::string_view>;
  { RecordTraits<T>::accepts_array } -> std::convertible_to<bool>;
  { RecordTraits<T>::repeated } -> std::convertible_to<RepeatedField>;
  RecordTraits<T>::fields();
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
  Record record{};
  std::optional<std::string> error;
  const auto fields = RecordTraits<Record>::fields();
  constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
  std::array<bool, field_count> seen{};
  constexpr bool last_only = RecordTraits<Record>::repeated == RepeatedField::kLastValue;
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
        fields);
  }
  if (error) return std::unexpected(std::move(*error));
  std::apply(
      [&](const auto&... f) {
        (([&] {
           using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
           if (error || IsOptional<Member>::value || f.has_default || member(object, f.key)) return;
           error = "missing field `" + std::string(f.key) + "`";
         }()),
         ...);
      },
      fields);
  if (error) return std::unexpected(std::move(*error));
  return record;
}

template <class Record>
Decoded<Record> decode_array(const Json& array) {
  Record record{};
  std::optional<std::string> error;
  const auto fields = RecordTraits<Record>::fields();
  constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
  std::size_t index = 0;
  std::apply(
      [&](const auto&... f) {
        (([&] {
           if (error) return;
           using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
           if (index >= array.size()) {
             if (!f.has_default) error = invalid_length_short(array.size(), RecordTraits<Record>::name, field_count);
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
      fields);
  if (error) return std::unexpected(std::move(*error));
  if (array.size() > field_count) return std::unexpected(invalid_length_long(array.size()));
  return record;
}

}  // namespace detail

template <DecodableRecord Record>
struct Decoder<Record> {
  static Decoded<Record> decode(const Json& value) {
    if (value.is_object()) return detail::decode_object<Record>(value);
    if (value.is_array() && RecordTraits<Record>::accepts_array) return detail::decode_array<Record>(value);
    return std::unexpected(invalid_type(value, "struct " + std::string(RecordTraits<Record>::name)));
  }
};

}  // namespace orvo::decode
