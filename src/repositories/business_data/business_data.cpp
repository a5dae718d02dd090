#include "repositories/business_data/business_data.hpp"

namespace orvo::repositories::business_data {
namespace {

// Rows that refer to others go first, so the enforced foreign keys never object. The counters are updated,
// never inserted: a missing key keeps its reader's default.
constexpr const char* kClearBusinessData = R"sql(
DELETE FROM estimates;
DELETE FROM invoice_items;
DELETE FROM outsource_records;
DELETE FROM service_notes;
DELETE FROM job_status_history;
DELETE FROM invoices;
DELETE FROM jobs;
DELETE FROM customers;
DELETE FROM purchases;
DELETE FROM item_master;
UPDATE settings SET value = '1', updated_at = CURRENT_TIMESTAMP
  WHERE key IN ('job_next_number', 'invoice_next_number', 'estimate_next_number');
)sql";

}  // namespace

Result<void> clear_business_data(sqlite::Connection& connection) {
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_CHECK(connection.execute_batch(kClearBusinessData));
  return transaction.commit();
}

}  // namespace orvo::repositories::business_data
