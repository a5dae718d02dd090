#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvo::document_number {

// Job cards, invoices and estimates are numbered alike: the prefix without surrounding white space, "-",
// and the number padded with zeros to at least five digits (JOB-00001; more digits are written in full).
std::string format_document_number(std::string_view prefix, std::int64_t number);

}  // namespace orvo::document_number
