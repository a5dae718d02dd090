#pragma once

// The rows an invoice is stored in: the invoice row and its one item row, whose description holds the lines
// and whose figures repeat the invoice's (quantity 1, unit price the subtotal, line total the total).
// Shared by invoice creation and update and by estimate conversion; each call runs in its caller's
// transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.hpp"

namespace orvo::repositories::invoices {

struct NewInvoiceRow {
  std::string invoice_number;
  std::int64_t job_id = 0;
  std::int64_t subtotal_minor = 0;
  std::int64_t discount_minor = 0;
  std::int64_t round_off_minor = 0;
  std::int64_t tax_minor = 0;
  std::int64_t total_minor = 0;
  std::string_view payment_status;
  std::string_view document_type;
  std::optional<std::string> customer_gstin;
  std::string_view tax_mode;
};

// Inserts the invoice row, issued now, and answers its id.
Result<std::int64_t> insert_invoice_row(sqlite::Connection& connection, const NewInvoiceRow& row);

struct ItemRow {
  std::string_view description;
  std::int64_t subtotal_minor = 0;
  std::int64_t tax_rate_basis_points = 0;
  std::int64_t total_minor = 0;
};

Result<void> insert_item_row(sqlite::Connection& connection, std::int64_t invoice_id, const ItemRow& item);

}  // namespace orvo::repositories::invoices
