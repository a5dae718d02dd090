#include "core/sale_rows.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/decimal.hpp"
#include "core/gst.hpp"
#include "core/json.hpp"

namespace orvo {
namespace {

// The largest whole number a JavaScript number holds exactly: beyond it the page no longer reads one batch.
constexpr double kLargestExactInteger = 9007199254740991.0;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Past the digits from `at`.
const char* digits_end(const char* at, const char* end) {
  while (at != end && is_digit(*at)) ++at;
  return at;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character a one-letter escape stands for, or 0 when the letter is none of them ('u' included).
char unescaped(char letter) {
  switch (letter) {
    case '"':
    case '\\':
    case '/':
      return letter;
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return 0;
  }
}

// The value of four hex digits at `at` (the caller has checked they are there), or -1 when one is not.
int hex4(const char* at) {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_digit(at[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Where a run of plain text inside a string ends: at the first quote, backslash or control character from
// `at`, or at `end`. Item names, serial numbers and keys are most of a description's bytes, so a run is
// searched eight bytes at a time: in each test below, the lowest byte whose high bit is set is exactly the
// first byte that matches (a borrow only reaches the bytes after it).
const char* plain_text_end(const char* at, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    while (end - at >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, at, sizeof word);
      const std::uint64_t quote = word ^ (kOnes * '"');
      const std::uint64_t backslash = word ^ (kOnes * '\\');
      const std::uint64_t stops =
          (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((word - kOnes * 0x20) & ~word)) &
          kHighBits;
      if (stops) return at + std::countr_zero(stops) / 8;
      at += 8;
    }
  }
  while (at != end && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20) ++at;
  return at;
}

void append_utf8(std::string& out, unsigned code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// The text of a string token that holds escapes, already checked, into `out`. An escaped surrogate without
// its partner becomes U+FFFD there (the page keeps it as it is) and sets `lone_surrogate`.
void unescape(std::string_view raw, std::string& out, bool& lone_surrogate) {
  const char* at = raw.data();
  const char* const end = at + raw.size();
  while (true) {
    const char* run = at;
    at = std::find(at, end, '\\');
    out.append(run, at);
    if (at == end) return;
    const char letter = at[1];
    at += 2;
    if (letter != 'u') {
      out += unescaped(letter);
      continue;
    }
    auto code_point = static_cast<unsigned>(hex4(at));
    at += 4;
    if (code_point >= 0xD800 && code_point <= 0xDBFF && end - at >= 6 && at[0] == '\\' && at[1] == 'u') {
      const int low = hex4(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        at += 6;
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
      }
    }
    if (code_point >= 0xD800 && code_point <= 0xDFFF) {
      code_point = 0xFFFD;
      lone_surrogate = true;
    }
    append_utf8(out, code_point);
  }
}

// A number token as written.
struct Number {
  std::string_view text;
  // Written without fraction or exponent.
  bool whole = false;
  // Written with an exponent or with more integer digits than the largest double has.
  bool may_leave_range = false;

  // The nearest double, as JSON.parse reads it.
  double value() const {
    // A whole number short enough is converted exactly, or rounded to the nearest double, as its text is.
    if (const auto small = small_integer())
      return *small == 0 && text.front() == '-' ? -0.0 : static_cast<double>(*small);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return decimal::c_locale_value(text);
    return value;
  }

  // The value of a whole number within the signed 64-bit range; none for any other.
  std::optional<std::int64_t> integer() const {
    if (!whole) return std::nullopt;
    if (const auto small = small_integer()) return small;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
  }

 private:
  // Every row has a handful of numbers, nearly all of a few digits: up to 18 of them no 64-bit integer
  // overflows, so they are added up here rather than converted by the general routines.
  std::optional<std::int64_t> small_integer() const {
    constexpr std::size_t kMostDigits = 18;
    if (!whole) return std::nullopt;
    const bool negative = text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.size() > kMostDigits) return std::nullopt;
    std::int64_t value = 0;
    for (const char digit : digits) value = value * 10 + (digit - '0');
    return negative ? -value : value;
  }
};

// The last value given to one key of a row, as written: only the last one is unescaped or converted. A value
// of a kind the field does not take reads as the field's empty value.
struct Value {
  bool given = false;
  enum Kind { kOther, kNumber, kText } kind = kOther;
  Number number;
  // A text between its quotes, and whether it holds escapes.
  std::string_view raw;
  bool escaped = false;
};

// The keys of a row that are read.
enum Field { kSerial, kQty, kPurchaseId, kGstMinor, kTotalMinor, kGstRate, kFieldCount, kNone };

// Every key of every row is looked up, so its length picks the one name it can be.
Field field_named(std::string_view key) {
  const auto named = [&](std::string_view name, Field field) { return key == name ? field : kNone; };
  switch (key.size()) {
    case 3:
      return named("qty", kQty);
    case 6:
      return named("serial", kSerial);
    case 8:
      return named("gstMinor", kGstMinor);
    case 10:
      return key[0] == 'p' ? named("purchaseId", kPurchaseId) : named("totalMinor", kTotalMinor);
    case 18:
      return named("gstRateBasisPoints", kGstRate);
    default:
      return kNone;
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

  std::optional<SaleRowList> list() {
    SaleRowList list;
    skip_blanks();
    if (!take('[')) return std::nullopt;
    skip_blanks();
    if (!take(']')) {
      // A sale holds a few rows: room for them at once spares the list growing row by row.
      list.rows.reserve(4);
      while (true) {
        skip_blanks();
        if (at('{')) {
          SaleRow row;
          if (!read_row(row)) return std::nullopt;
          list.rows.push_back(std::move(row));
        } else if (skip_value(1)) {
          list.only_objects = false;
        } else {
          return std::nullopt;
        }
        skip_blanks();
        if (take(',')) continue;
        if (take(']')) break;
        return std::nullopt;
      }
    }
    skip_blanks();
    if (next_ != end_) return std::nullopt;
    // Nesting deeper than any sale-row list has is not followed: such a list takes no stock at all.
    if (too_deep_) return SaleRowList{{}, false};
    list.read_alike_by_page = !read_otherwise_;
    return list;
  }

 private:
  bool at(char c) const { return next_ != end_ && *next_ == c; }
  bool take(char c) {
    if (!at(c)) return false;
    ++next_;
    return true;
  }
  // The next byte, or -1 at the end of the text.
  int peek() const { return next_ != end_ ? static_cast<unsigned char>(*next_) : -1; }
  void skip_blanks() {
    // Every blank is at most a space, so the first test settles the common case of a compact list.
    while (next_ != end_ && static_cast<unsigned char>(*next_) <= ' ' &&
           (*next_ == ' ' || *next_ == '\t' || *next_ == '\n' || *next_ == '\r'))
      ++next_;
  }

  // A string token with its opening quote next, checked and passed over: `raw` is its text between the
  // quotes as written, and `escaped` tells whether that holds escapes.
  bool scan_string(std::string_view& raw, bool& escaped) {
    const char* start = ++next_;
    escaped = false;
    while (true) {
      next_ = plain_text_end(next_, end_);
      if (next_ == end_) return false;
      if (*next_ == '"') {
        raw = std::string_view(start, static_cast<std::size_t>(next_ - start));
        ++next_;
        return true;
      }
      if (*next_ != '\\' || end_ - next_ < 2) return false;  // a raw control character, or a text cut short
      escaped = true;
      const char letter = next_[1];
      next_ += 2;
      if (letter == 'u') {
        if (end_ - next_ < 4 || hex4(next_) < 0) return false;
        next_ += 4;
      } else if (!unescaped(letter)) {
        return false;
      }
    }
  }

  bool skip_string() {
    std::string_view raw;
    bool escaped = false;
    return scan_string(raw, escaped);
  }

  // A number token, with its minus sign or first digit next.
  bool read_number(Number& number) {
    const char* const start = next_;
    const char* at = start + (*start == '-');
    const char* const integer = at;
    if (at == end_ || !is_digit(*at)) return false;
    at = *at == '0' ? at + 1 : digits_end(at, end_);
    const auto integer_digits = at - integer;
    bool whole = true;
    bool exponent = false;
    // One digit or more, then past them.
    const auto digits = [&] {
      if (at == end_ || !is_digit(*at)) return false;
      at = digits_end(at, end_);
      return true;
    };
    if (at != end_ && *at == '.') {
      ++at;
      whole = false;
      if (!digits()) return false;
    }
    if (at != end_ && (*at == 'e' || *at == 'E')) {
      ++at;
      whole = false;
      exponent = true;
      if (at != end_ && (*at == '+' || *at == '-')) ++at;
      if (!digits()) return false;
    }
    next_ = at;
    // The largest double has 309 integer digits; with fewer and no exponent a number stays within range.
    number =
        Number{std::string_view(start, static_cast<std::size_t>(at - start)), whole, exponent || integer_digits >= 309};
    if (number.may_leave_range && std::isinf(number.value())) read_otherwise_ = true;
    return true;
  }

  bool read_word() {
    for (std::string_view word : {"true", "false", "null"}) {
      if (static_cast<std::size_t>(end_ - next_) >= word.size() && std::string_view(next_, word.size()) == word) {
        next_ += word.size();
        return true;
      }
    }
    return false;
  }

  static bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }

  bool skip_scalar() {
    const int c = peek();
    if (c == '"') return skip_string();
    if (starts_number(c)) {
      Number number;
      return read_number(number);
    }
    return read_word();
  }

  // A key, its blanks and its colon; the row field it names goes to `field` when given.
  bool read_key(Field* field) {
    skip_blanks();
    if (!at('"')) return false;
    std::string_view key;
    bool escaped = false;
    if (!scan_string(key, escaped)) return false;
    if (field) {
      if (escaped) {
        key_.clear();
        bool lone_surrogate = false;
        unescape(key, key_, lone_surrogate);
        key = key_;
      }
      *field = field_named(key);
    }
    skip_blanks();
    return take(':');
  }

  // Passes over one value of any depth found at `depth` (the top-level list is depth 1), its blanks before
  // it already passed over, checking its grammar. Nesting costs a byte per level, no stack.
  bool skip_value(std::size_t depth) {
    const int c = peek();
    return c == '[' || c == '{' ? skip_container(depth) : skip_scalar();
  }

  // The same for an array or an object, with its opening bracket next.
  bool skip_container(std::size_t depth) {
    std::string open;  // the bracket of every container entered and not yet closed
    while (true) {
      skip_blanks();
      if (at('[') || at('{')) {
        const char bracket = *next_++;
        if (depth + open.size() + 1 > kMaxJsonDepth) too_deep_ = true;
        skip_blanks();
        if (!take(bracket == '[' ? ']' : '}')) {
          open += bracket;
          if (bracket == '{' && !read_key(nullptr)) return false;
          continue;
        }
      } else if (!skip_scalar()) {
        return false;
      }
      // After a value: close what ends here, then go on with the next element or member.
      while (true) {
        if (open.empty()) return true;
        skip_blanks();
        if (take(',')) {
          if (open.back() == '{' && !read_key(nullptr)) return false;
          break;
        }
        if (!take(open.back() == '[' ? ']' : '}')) return false;
        open.pop_back();
      }
    }
  }

  bool read_field(Value& value) {
    value.given = true;
    if (at('"')) {
      value.kind = Value::kText;
      return scan_string(value.raw, value.escaped);
    }
    if (starts_number(peek())) {
      value.kind = Value::kNumber;
      return read_number(value.number);
    }
    value.kind = Value::kOther;
    return skip_value(2);
  }

  // One element of the list that is an object, with its opening brace next.
  bool read_row(SaleRow& row) {
    ++next_;
    std::array<Value, kFieldCount> values;
    skip_blanks();
    if (!take('}')) {
      while (true) {
        Field field = kNone;
        if (!read_key(&field)) return false;
        skip_blanks();
        if (!(field == kNone ? skip_value(2) : read_field(values[field]))) return false;
        skip_blanks();
        if (take(',')) continue;
        if (take('}')) break;
        return false;
      }
    }
    fill(row, values);
    return true;
  }

  void fill(SaleRow& row, const std::array<Value, kFieldCount>& values) {
    const Value& serial = values[kSerial];
    if (serial.kind == Value::kText) {
      bool lone_surrogate = false;
      if (serial.escaped)
        unescape(serial.raw, row.serial, lone_surrogate);
      else
        row.serial.assign(serial.raw);
      if (lone_surrogate) read_otherwise_ = true;
    }
    if (values[kQty].kind == Value::kNumber) row.qty = values[kQty].number.value();
    const auto whole_number = [](const Value& value) -> std::optional<std::int64_t> {
      if (value.kind != Value::kNumber) return std::nullopt;
      return value.number.integer();
    };
    row.gst_minor = whole_number(values[kGstMinor]);
    row.total_minor = whole_number(values[kTotalMinor]);
    row.whole_figures = (!values[kGstMinor].given || row.gst_minor) && (!values[kTotalMinor].given || row.total_minor);
    const auto rate = whole_number(values[kGstRate]);
    row.rate_in_form = !values[kGstRate].given || (rate && *rate >= 0 && *rate <= gst::kLargestRateBasisPoints);
    const Value& purchase = values[kPurchaseId];
    if (purchase.kind != Value::kNumber) return;
    const Number& number = purchase.number;
    if (number.whole) {
      const auto id = number.integer();
      if (!id) return;  // beyond the 64-bit range: no batch on either side
      row.purchase_id = id;
      if (std::abs(static_cast<double>(*id)) > kLargestExactInteger) read_otherwise_ = true;
    } else {
      const double value = number.value();
      if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) <= kLargestExactInteger)
        read_otherwise_ = true;
    }
  }

  const char* next_;
  const char* end_;
  std::string key_;
  bool read_otherwise_ = false;
  bool too_deep_ = false;
};

}  // namespace

std::optional<SaleRowList> parse_sale_rows(std::string_view description) { return Reader(description).list(); }

bool is_sale_row_list(const std::optional<SaleRowList>& list) {
  return list && !list->rows.empty() && list->only_objects &&
         std::ranges::all_of(list->rows, [](const SaleRow& row) { return row.gst_minor && row.total_minor; });
}

}  // namespace orvo
