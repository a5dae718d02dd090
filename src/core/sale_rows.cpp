#include "core/sale_rows.hpp"

#include <rapidjson/reader.h>

#include <array>
#include <cstring>
#include <limits>

#include "core/json.hpp"

namespace orvo {
namespace {

// A read-only character stream over a text that need not end with a NUL; at the end it reads NUL, which
// the reader takes for the end of input.
class TextStream {
 public:
  using Ch = char;
  explicit TextStream(std::string_view text)
      : begin_(text.data()), next_(text.data()), end_(text.data() + text.size()) {}
  Ch Peek() const { return next_ == end_ ? '\0' : *next_; }
  Ch Take() { return next_ == end_ ? '\0' : *next_++; }
  std::size_t Tell() const { return static_cast<std::size_t>(next_ - begin_); }
  // Writing is not supported; the reader only writes to streams when parsing in place.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  const char* begin_;
  const char* next_;
  const char* end_;
};

// The keys of a row that are read, in the order of `kKeys`.
enum Field { kSerial, kQty, kPurchaseId, kFieldCount, kNone };
constexpr std::string_view kKeys[kFieldCount] = {"serial", "qty", "purchaseId"};

Field field_named(std::string_view key) {
  for (int field = 0; field < kFieldCount; ++field)
    if (kKeys[field] == key) return static_cast<Field>(field);
  return kNone;
}

// The last value given to one key of a row. A key given twice keeps its last value, as a JSON object's
// reader does; a value of a kind the field does not take reads as the field's empty value.
struct Value {
  enum Kind { kOther, kInteger, kNumber, kText } kind = kOther;
  std::int64_t integer = 0;
  double number = 0;
  std::string text;
};

SaleRow sale_row_from(std::array<Value, kFieldCount>& values) {
  const auto integer = [&](Field f) -> std::optional<std::int64_t> {
    if (values[f].kind == Value::kInteger) return values[f].integer;
    return std::nullopt;
  };
  const auto text = [&](Field f) { return values[f].kind == Value::kText ? std::move(values[f].text) : std::string(); };
  SaleRow row;
  row.serial = text(kSerial);
  if (values[kQty].kind == Value::kInteger) row.qty = static_cast<double>(values[kQty].integer);
  if (values[kQty].kind == Value::kNumber) row.qty = values[kQty].number;
  row.purchase_id = integer(kPurchaseId);
  return row;
}

// Collects the objects that are direct elements of the top-level array, as the parser reports them. Values
// are taken only from an element's own keys; anything nested deeper is passed over. A top-level value other
// than an array, or nesting beyond the limit, stops the parse.
class SaleRowCollector : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SaleRowCollector> {
 public:
  bool StartArray() { return open(false); }
  bool StartObject() { return open(true); }
  bool EndArray(rapidjson::SizeType) { return close(); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (in_row()) field_ = field_named(std::string_view(text, length));
    return true;
  }

  bool Int(int value) { return integer(value); }
  bool Uint(unsigned value) { return integer(value); }
  bool Int64(std::int64_t value) { return integer(value); }
  bool Uint64(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return integer(static_cast<std::int64_t>(value));
    return Double(static_cast<double>(value));
  }
  bool Double(double value) { return scalar(Value{Value::kNumber, 0, value, {}}); }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return scalar(Value{Value::kText, 0, 0, std::string(text, length)});
  }
  // Null and booleans.
  bool Default() { return scalar(Value{}); }

  std::vector<SaleRow> take_rows() { return std::move(rows_); }

 private:
  // Depth 1 is inside the top-level array; a row is an object opened there, read at depth 2.
  bool in_row() const { return row_open_ && depth_ == 2; }

  bool open(bool object) {
    if (depth_ == 0 && object) return false;
    if (in_row()) set(Value{});  // a key whose value is an array or an object
    if (depth_ == 1 && object) {
      values_.fill(Value{});
      field_ = kNone;
      row_open_ = true;
    }
    return ++depth_ <= kMaxJsonDepth;
  }

  bool close() {
    if (in_row()) {
      rows_.push_back(sale_row_from(values_));
      row_open_ = false;
    }
    --depth_;
    return true;
  }

  bool integer(std::int64_t value) { return scalar(Value{Value::kInteger, value, 0, {}}); }

  bool scalar(Value value) {
    if (depth_ == 0) return false;
    if (in_row()) set(std::move(value));
    return true;
  }

  void set(Value value) {
    if (field_ != kNone) values_[field_] = std::move(value);
  }

  std::size_t depth_ = 0;
  bool row_open_ = false;
  Field field_ = kNone;
  std::array<Value, kFieldCount> values_;
  std::vector<SaleRow> rows_;
};

}  // namespace

std::optional<std::vector<SaleRow>> parse_sale_rows(std::string_view description) {
  // JSON text cannot hold a raw NUL, and the reader would take one for the end of the text.
  if (std::memchr(description.data(), '\0', description.size())) return std::nullopt;
  SaleRowCollector collector;
  TextStream stream(description);
  rapidjson::Reader reader;
  // Iterative: nesting costs no stack. The encoding is not checked again: every text that reaches here was
  // read through the SQLite layer or decoded from a request, both of which give valid UTF-8.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag;
  if (!reader.Parse<kFlags>(stream, collector)) return std::nullopt;
  return collector.take_rows();
}

}  // namespace orvo
