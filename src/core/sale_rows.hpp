#pragma once

// The sale-row list: the JSON array of invoice lines that the sale screens store as an invoice item's
// description. Stock reads the purchase each row took units from, its quantity and its serial numbers.
//
// The page reads the same text with JSON.parse, so this reader follows JSON.parse in everything stock
// depends on: the same grammar and blanks, the last value of a key given twice, numbers rounded to the
// nearest double and infinite beyond its range. Where the two cannot agree the list is marked, and
// invoices refuse to store it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {

// What the back end reads of a row; the other keys (item, hsn, the unit amounts) are the page's alone.
struct SaleRow {
  // The serial numbers sold on this row, one per line; empty when the stored value is not a text.
  std::string serial;
  // None when the stored value is not a JSON number.
  std::optional<double> qty;
  // The purchase batch the units came from: only a JSON integer in the signed 64-bit range binds a row.
  std::optional<std::int64_t> purchase_id;
  // The row's GST and its GST-inclusive total in paise, read as the purchase is: only a JSON integer counts.
  std::optional<std::int64_t> gst_minor;
  std::optional<std::int64_t> total_minor;
  // False when the row gives its GST or its total as anything but an integer of the 64-bit range: a
  // fraction (1.5, 1180.0, 1e3), a number beyond the range, a text, true or false, null, an object or a
  // list. The page's sheets read such a figure as it stands (a text as a number, null as 0), so the row is
  // neither whole nor free text. A row without the key gives nothing and stays free text.
  bool whole_figures = true;
  // False when the row records a rate it was sold at (gstRateBasisPoints) that is not a whole number of basis
  // points from 0 to 10000, written as an integer: "18", 1800.5, -1800, 1e-400. An absent rate is none.
  bool rate_in_form = true;
};

struct SaleRowList {
  std::vector<SaleRow> rows;
  // False when the page reads the list otherwise than `rows` say: a purchase written as a number that the
  // page takes for a whole one but this reader does not (7.0), or the other way round (beyond 2^53); a
  // serial number holding an escaped surrogate without its partner; a number anywhere in the list that is
  // beyond the range of a double, which the page reads as infinite; or nesting deeper than kMaxJsonDepth,
  // which is not followed (the list then has no rows). Invoices refuse such a list.
  bool read_alike_by_page = true;
  // False when an element of the list is not an object: `rows` pass over it, so the sale screen did not write
  // the list as it stands.
  bool only_objects = true;
};

// The rows of a description that is one JSON array (JSON's blanks around it allowed), or none for anything
// else: free text, another JSON value, malformed JSON. The text was written by the page or by an outside
// caller, so it is read defensively: an element that is not an object is passed over, and a key of another
// type than its row field reads as that field's empty value. The text is valid UTF-8 (it was read through
// the SQLite layer or made valid before it was stored).
std::optional<SaleRowList> parse_sale_rows(std::string_view description);

// Whether a description read as `list` is a list of sale rows, which an invoice is taxed by and the page
// prints and edits row by row (saleRowList): a non-empty list whose every element is an object with an
// integer gstMinor and totalMinor. Any other description is free text to both, whatever stock reads of the
// objects in it.
bool is_sale_row_list(const std::optional<SaleRowList>& list);

}  // namespace orvo
