/*
 * Reads stored estimates and turns them into JSON. The list first collects the ids, newest first,
 * and then loads each one through the single-estimate read, so one column order and one row
 * mapping serve both.
 */
#include "repositories/estimates.hpp"

namespace orvo::repositories::estimates {

void to_json(Json& json, const Estimate& estimate) {
  json =
      Json{{"id", estimate.id},
           {"estimateNumber", estimate.estimate_number},
           {"customerName", estimate.customer_name},
           {"phone", estimate.phone},
           {"itemsJson", estimate.items_json},
           {"totalMinor", estimate.total_minor},
           {"gstEnabled", estimate.gst_enabled},
           {"convertedInvoiceId", estimate.converted_invoice_id ? Json(*estimate.converted_invoice_id) : Json(nullptr)},
           {"createdAt", estimate.created_at}};
}

Result<Estimate> get_estimate(sqlite::Connection& connection, std::int64_t estimate_id) {
  return sqlite::query_one(
      connection,
      "SELECT id, estimate_number, customer_name, phone, items_json, total_minor, gst_enabled, converted_invoice_id, "
      "created_at FROM estimates WHERE id = ?1",
      [](sqlite::RowReader& row) {
        // Filled by position, so the SELECT list, these indexes and the member order of Estimate
        // must change together. Any nonzero gst_enabled reads as true.
        return Estimate{row.i64(0), row.text(1),     row.text(2),         row.text(3), row.text(4),
                        row.i64(5), row.i64(6) != 0, row.optional_i64(7), row.text(8)};
      },
      estimate_id);
}

Result<std::vector<Estimate>> list_estimates(sqlite::Connection& connection) {
  ORVO_TRY(ids,
           sqlite::query_all(connection, "SELECT id FROM estimates ORDER BY id DESC LIMIT 200", sqlite::first_i64));
  std::vector<Estimate> estimates;
  estimates.reserve(ids.size());
  for (const std::int64_t id : ids) {
    // One failed read ends the whole list with that error. A full list of 200 costs 201
    // statements, one for the ids and one per estimate.
    ORVO_TRY(estimate, get_estimate(connection, id));
    estimates.push_back(std::move(estimate));
  }
  return estimates;
}

}  // namespace orvo::repositories::estimates
