/*
 * Formats document numbers from a prefix and a number: " JOB " and 42 give "JOB-00042".
 */
#include "core/document_number.hpp"

#include <fmt/format.h>

#include "core/text.hpp"

namespace orvo::document_number {

std::string format_document_number(std::string_view prefix, std::int64_t number) {
  return fmt::format("{}-{:05}", text::trim(prefix), number);
}

}  // namespace orvo::document_number
