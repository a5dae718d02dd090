#include "database/records.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {
namespace {

// Visits are the live jobs of the customer, placeholder jobs of direct sales included.
constexpr std::string_view kVisits =
    "SELECT count(*), max(received_at) FROM jobs WHERE customer_id = ?1 AND deleted_at IS NULL";

// Spend counts paid invoices of every job of the customer, recycled ones too.
constexpr std::string_view kTotalSpent =
    "SELECT coalesce(sum(i.total_minor), 0) FROM invoices i JOIN jobs j ON j.id = i.job_id "
    "WHERE j.customer_id = ?1 AND i.payment_status = 'paid'";

}  // namespace

Result<CustomerHistory> customer_history(sqlite::Connection& connection, std::int64_t customer_id) {
  CustomerHistory history;
  ORVO_TRY(customer, sqlite::select_one<customers::Customer>(connection, "FROM customers WHERE id = ?1", customer_id));
  history.customer = std::move(customer);
  ORVO_CHECK(sqlite::query_one(
      connection, kVisits,
      [&](sqlite::RowReader& row) {
        history.visit_count = row.i64(0);
        history.last_visit_at = row.optional_text(1);
        return true;
      },
      customer_id));
  ORVO_TRY(spent, sqlite::query_one(connection, kTotalSpent, sqlite::first_i64, customer_id));
  history.total_spent_minor = spent;
  // The customer's own jobs, by their link: a text search for the phone would also bring in other
  // customers' jobs whose number, name or serial merely contains those digits.
  ORVO_TRY(jobs, customer_jobs(connection, customer_id));
  history.jobs = std::move(jobs);
  return history;
}

}  // namespace orvo::repositories::jobs
