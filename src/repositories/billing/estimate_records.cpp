/*
 * Reads estimates back, one by id or the newest as a list. The list collects ids first and then
 * loads each through the single-record read, so both give the same fields.
 */
#include "database/records.hpp"
#include "repositories/billing/billing.hpp"

namespace orvo::repositories::estimates {

Result<Estimate> get_estimate(sqlite::Connection& connection, std::int64_t estimate_id) {
  return sqlite::select_one<Estimate>(connection, "FROM estimates WHERE id = ?1", estimate_id);
}

Result<std::vector<Estimate>> list_estimates(sqlite::Connection& connection) {
  ORVO_TRY(ids,
           sqlite::query_all(connection, "SELECT id FROM estimates ORDER BY id DESC LIMIT 200", sqlite::first_i64));
  std::vector<Estimate> estimates;
  estimates.reserve(ids.size());
  for (const std::int64_t id : ids) {
    // One failed read fails the whole list.
    ORVO_TRY(estimate, get_estimate(connection, id));
    estimates.push_back(std::move(estimate));
  }
  return estimates;
}

}  // namespace orvo::repositories::estimates
