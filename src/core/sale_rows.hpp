#pragma once

// The sale-row list: the JSON array of invoice lines that the sale screens store as an invoice item's
// description. Stock reads the purchase each row took units from, its quantity and its serial numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {

// What the back end reads of a row; the other keys (item, hsn, the amounts) are the page's alone.
struct SaleRow {
  // The serial numbers sold on this row, one per line; empty when the stored value is not a text.
  std::string serial;
  // None when the stored value is not a JSON number.
  std::optional<double> qty;
  // The purchase batch the units came from: only a JSON integer in the signed 64-bit range binds a row.
  std::optional<std::int64_t> purchase_id;
};

// The rows of a description that is one JSON array (white space around it allowed), or none for anything
// else: free text, another JSON value, malformed or too deeply nested JSON. The text was written by the
// page, so it is read defensively: an element that is not an object is passed over, and a key of another
// type than its row field reads as that field's empty value.
std::optional<std::vector<SaleRow>> parse_sale_rows(std::string_view description);

}  // namespace orvo
