/*
 * Checks and stores estimates. Creation and update pass the same check before any write, store the
 * trimmed name and phone but the item text as sent, and answer with the row read back from the
 * database. Creation spends a number and inserts the row in one transaction, while update is a
 * single statement that carries its own condition.
 */
#include "core/text.hpp"
#include "repositories/billing/billing.hpp"
#include "repositories/settings/settings.hpp"

namespace orvo::repositories::estimates {
namespace {

// The trimmed texts to store; the other figures are taken straight from the request.
struct CheckedEstimate {
  std::string customer_name;
  std::string phone;
};

// Creation and update check alike, so an estimate never holds item text that is not a JSON array of items.
Result<CheckedEstimate> check_request(const SaveEstimateRequest& request) {
  CheckedEstimate checked{text::trimmed(request.customer_name), text::trimmed(request.phone)};
  if (checked.customer_name.empty() || checked.phone.empty() || request.total_minor <= 0)
    return invalid("Customer, phone and estimate items are required");
  // Parsed only to test it, as the text itself is stored. An object such as {} parses but is no
  // array, and [] is refused as empty.
  const auto items = parse_json(request.items_json);
  if (!items) return invalid("Estimate items are not valid");
  if (!items->is_array() || items->empty()) return invalid("Add at least one estimate item");
  return checked;
}

}  // namespace

Result<Estimate> create_estimate(sqlite::Connection& connection, const SaveEstimateRequest& request) {
  ORVO_TRY(checked, check_request(request));
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  // Taken inside the transaction, so the counter step and the row that uses the number are
  // committed together.
  ORVO_TRY(number, document_numbers::take_next_number(connection, document_numbers::kEstimateCounter,
                                                      document_numbers::LowerBound::kNone));
  ORVO_CHECK(sqlite::execute(connection,
                             "INSERT INTO estimates(estimate_number, customer_name, phone, items_json, total_minor, "
                             "gst_enabled) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                             number, checked.customer_name, checked.phone, request.items_json, request.total_minor,
                             request.gst_enabled));
  // Read straight after the insert, since any later insert on this connection would replace it.
  const std::int64_t estimate_id = connection.last_insert_rowid();
  ORVO_CHECK(transaction.commit());
  return get_estimate(connection, estimate_id);
}

Result<Estimate> update_estimate(sqlite::Connection& connection, std::int64_t estimate_id,
                                 const SaveEstimateRequest& request) {
  ORVO_TRY(checked, check_request(request));
  ORVO_TRY(changed, sqlite::execute(connection,
                                    "UPDATE estimates SET customer_name = ?1, phone = ?2, items_json = ?3, "
                                    "total_minor = ?4, gst_enabled = ?5, updated_at = CURRENT_TIMESTAMP "
                                    "WHERE id = ?6 AND converted_invoice_id IS NULL",
                                    checked.customer_name, checked.phone, request.items_json, request.total_minor,
                                    request.gst_enabled, estimate_id));
  // No row matched: the estimate has an invoice, or the id has no row.
  if (changed == 0) return invalid("Converted estimates cannot be edited");
  return get_estimate(connection, estimate_id);
}

}  // namespace orvo::repositories::estimates
