#pragma once

// The rows an invoice is stored in: the invoice row and its one item row, whose description holds the lines
// and whose figures repeat the invoice's (quantity 1, unit price the subtotal, line total the total).
// Shared by invoice creation and update and by estimate conversion; each call runs in its caller's
// transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/fields.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::invoices {

// The customer an invoice is issued to, as the customer's record `c` reads when it is made: the invoice
// keeps these, so that it prints the same whenever it is printed again or shared.
struct IssuedTo {
  std::string name;
  std::optional<std::string> address;
  std::optional<std::string> gstin;
  std::optional<std::string> place_of_supply;

  static constexpr auto fields() {
    using R = IssuedTo;
    return std::tuple{fields::field("name", &R::name, "c.name"), fields::field("address", &R::address, "c.address"),
                      fields::field("gstin", &R::gstin, "c.gstin"),
                      fields::field("placeOfSupply", &R::place_of_supply, "c.place_of_supply")};
  }
};

// The customer of a live job (one not in the recycle bin); "Job not found" when there is none.
Result<IssuedTo> live_job_customer(sqlite::Connection& connection, std::int64_t job_id);
// A customer by id; a missing one is the "no rows" error.
Result<IssuedTo> customer_by_id(sqlite::Connection& connection, std::int64_t customer_id);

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
  IssuedTo customer;
  std::string_view tax_mode;
};

// Inserts the invoice row, issued now to its customer, and answers its id.
Result<std::int64_t> insert_invoice_row(sqlite::Connection& connection, const NewInvoiceRow& row);

struct ItemRow {
  std::string_view description;
  std::int64_t subtotal_minor = 0;
  std::int64_t tax_rate_basis_points = 0;
  std::int64_t total_minor = 0;
};

Result<void> insert_item_row(sqlite::Connection& connection, std::int64_t invoice_id, const ItemRow& item);

}  // namespace orvo::repositories::invoices
