#include "core/sale_rows.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "core/decimal.hpp"
#include "core/json.hpp"

namespace orvo {
namespace {

// The largest whole number a JavaScript number holds exactly: beyond it the page no longer reads one batch.
constexpr double kLargestExactInteger = 9007199254740991.0;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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

// A number token as written.
struct Number {
  std::string_view text;
  // Written without fraction or exponent.
  bool whole = false;
  // Written with an exponent or with more integer digits than the largest double has.
  bool may_leave_range = false;

  // The nearest double, as JSON.parse reads it.
  double value() const {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return decimal::c_locale_value(text);
    return value;
  }
};

// The last value given to one key of a row. A value of a kind the field does not take reads as the
// field's empty value.
struct Value {
  enum Kind { kOther, kNumber, kText } kind = kOther;
  Number number;
  std::string text;
  bool lone_surrogate = false;
};

// The keys of a row that are read.
enum Field { kSerial, kQty, kPurchaseId, kGstMinor, kTotalMinor, kFieldCount, kNone };

Field field_named(std::string_view key) {
  if (key == "serial") return kSerial;
  if (key == "qty") return kQty;
  if (key == "purchaseId") return kPurchaseId;
  if (key == "gstMinor") return kGstMinor;
  if (key == "totalMinor") return kTotalMinor;
  return kNone;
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
      while (true) {
        skip_blanks();
        if (at('{')) {
          SaleRow row;
          if (!read_row(row)) return std::nullopt;
          list.rows.push_back(std::move(row));
        } else if (!skip_value(1)) {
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
  void skip_blanks() {
    while (next_ != end_ && (*next_ == ' ' || *next_ == '\t' || *next_ == '\n' || *next_ == '\r')) ++next_;
  }

  bool hex4(const char* at, unsigned& value) const {
    if (end_ - at < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit(at[i]);
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return true;
  }

  // A string token, with the opening quote next. Its text goes to `out` when given; an escaped surrogate
  // without its partner becomes U+FFFD there (the page keeps it as it is) and sets `lone_surrogate`.
  bool read_string(std::string* out, bool* lone_surrogate) {
    ++next_;
    while (true) {
      const char* run = next_;
      while (next_ != end_ && *next_ != '"' && *next_ != '\\' && static_cast<unsigned char>(*next_) >= 0x20) ++next_;
      if (out) out->append(run, next_);
      if (next_ == end_) return false;
      const char c = *next_++;
      if (c == '"') return true;
      if (c != '\\' || next_ == end_) return false;  // a raw control character, or a text cut short
      const char escape = *next_++;
      char plain = 0;
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          plain = escape;
          break;
        case 'b':
          plain = '\b';
          break;
        case 'f':
          plain = '\f';
          break;
        case 'n':
          plain = '\n';
          break;
        case 'r':
          plain = '\r';
          break;
        case 't':
          plain = '\t';
          break;
        case 'u':
          break;
        default:
          return false;
      }
      if (plain) {
        if (out) *out += plain;
        continue;
      }
      unsigned code_point = 0;
      if (!hex4(next_, code_point)) return false;
      next_ += 4;
      unsigned low = 0;
      if (code_point >= 0xD800 && code_point <= 0xDBFF && end_ - next_ >= 6 && next_[0] == '\\' && next_[1] == 'u' &&
          hex4(next_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
        next_ += 6;
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
      } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
        code_point = 0xFFFD;
        if (lone_surrogate) *lone_surrogate = true;
      }
      if (out) append_utf8(*out, code_point);
    }
  }

  bool read_number(Number& number) {
    const char* start = next_;
    take('-');
    const char* integer = next_;
    if (take('0')) {
    } else if (next_ != end_ && is_digit(*next_)) {
      while (next_ != end_ && is_digit(*next_)) ++next_;
    } else {
      return false;
    }
    const auto integer_digits = next_ - integer;
    bool whole = true;
    bool exponent = false;
    const auto digits = [&] {
      if (next_ == end_ || !is_digit(*next_)) return false;
      while (next_ != end_ && is_digit(*next_)) ++next_;
      return true;
    };
    if (take('.')) {
      whole = false;
      if (!digits()) return false;
    }
    if (take('e') || take('E')) {
      whole = false;
      exponent = true;
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    // The largest double has 309 integer digits; with fewer and no exponent a number stays within range.
    number = Number{std::string_view(start, static_cast<std::size_t>(next_ - start)), whole,
                    exponent || integer_digits >= 309};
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

  bool skip_scalar() {
    if (at('"')) return read_string(nullptr, nullptr);
    if (at('-') || (next_ != end_ && is_digit(*next_))) {
      Number number;
      return read_number(number);
    }
    return read_word();
  }

  // A key, its blanks and its colon; the key's text goes to `key` when given.
  bool read_key(std::string* key) {
    skip_blanks();
    if (!at('"') || !read_string(key, nullptr)) return false;
    skip_blanks();
    return take(':');
  }

  // Passes over one value of any depth found at `depth` (the top-level list is depth 1), checking its
  // grammar. Nesting costs a byte per level, no stack.
  bool skip_value(std::size_t depth) {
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
    value = Value{};
    if (at('"')) {
      value.kind = Value::kText;
      return read_string(&value.text, &value.lone_surrogate);
    }
    if (at('-') || (next_ != end_ && is_digit(*next_))) {
      value.kind = Value::kNumber;
      return read_number(value.number);
    }
    return skip_value(2);
  }

  // One element of the list that is an object, with its opening brace next.
  bool read_row(SaleRow& row) {
    ++next_;
    std::array<Value, kFieldCount> values;
    skip_blanks();
    if (!take('}')) {
      while (true) {
        key_.clear();
        if (!read_key(&key_)) return false;
        skip_blanks();
        const Field field = field_named(key_);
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

  void fill(SaleRow& row, std::array<Value, kFieldCount>& values) {
    Value& serial = values[kSerial];
    if (serial.kind == Value::kText) {
      row.serial = std::move(serial.text);
      if (serial.lone_surrogate) read_otherwise_ = true;
    }
    if (values[kQty].kind == Value::kNumber) row.qty = values[kQty].number.value();
    const auto whole_number = [](const Value& value) -> std::optional<std::int64_t> {
      if (value.kind != Value::kNumber || !value.number.whole) return std::nullopt;
      std::int64_t number = 0;
      const auto [end, error] =
          std::from_chars(value.number.text.data(), value.number.text.data() + value.number.text.size(), number);
      if (error != std::errc()) return std::nullopt;
      return number;
    };
    row.gst_minor = whole_number(values[kGstMinor]);
    row.total_minor = whole_number(values[kTotalMinor]);
    const Value& purchase = values[kPurchaseId];
    if (purchase.kind != Value::kNumber) return;
    const Number& number = purchase.number;
    if (number.whole) {
      std::int64_t id = 0;
      const auto [end, error] = std::from_chars(number.text.data(), number.text.data() + number.text.size(), id);
      if (error != std::errc()) return;  // beyond the 64-bit range: no batch on either side
      row.purchase_id = id;
      if (std::abs(static_cast<double>(id)) > kLargestExactInteger) read_otherwise_ = true;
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

}  // namespace orvo
