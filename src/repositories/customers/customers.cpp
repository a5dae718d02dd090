#include "repositories/customers/customers.hpp"

#include "core/text.hpp"
#include "database/records.hpp"
#include "repositories/jobs/jobs.hpp"
#include "repositories/settings/settings.hpp"

namespace orvo::repositories::customers {
namespace {

// Adding a customer by hand replaces every detail of one that came in with a job, and lists it from then on.
constexpr std::string_view kUpsertCustomer =
    "INSERT INTO customers(name, phone, email, address, gstin, place_of_supply, added_manually) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1) "
    "ON CONFLICT(phone) DO UPDATE SET name = excluded.name, email = excluded.email, address = excluded.address, "
    "gstin = excluded.gstin, place_of_supply = excluded.place_of_supply, added_manually = 1, "
    "updated_at = CURRENT_TIMESTAMP";

// Visits are the live jobs of the customer, placeholder jobs of direct sales included.
constexpr std::string_view kVisits =
    "SELECT count(*), max(received_at) FROM jobs WHERE customer_id = ?1 AND deleted_at IS NULL";

// Spend counts paid invoices of every job of the customer, recycled ones too.
constexpr std::string_view kTotalSpent =
    "SELECT coalesce(sum(i.total_minor), 0) FROM invoices i JOIN jobs j ON j.id = i.job_id "
    "WHERE j.customer_id = ?1 AND i.payment_status = 'paid'";

}  // namespace

Result<Customer> create_customer(sqlite::Connection& connection, const NewCustomerRequest& request) {
  if (request.gstin && !settings::is_valid_gstin(*request.gstin))
    return invalid("GSTIN must contain exactly 15 capital letters and numbers");
  const std::string name = text::trimmed(request.name);
  const std::string phone = text::trimmed(request.phone);
  if (name.empty() || phone.empty()) return invalid("Customer name and phone are required");
  ORVO_CHECK(sqlite::execute(connection, kUpsertCustomer, name, phone, request.email, request.address, request.gstin,
                             request.place_of_supply));
  return sqlite::select_one<Customer>(connection, "FROM customers WHERE phone = ?1", phone);
}

Result<std::vector<Customer>> list_customers(sqlite::Connection& connection) {
  return sqlite::select_all<Customer>(connection,
                                      "FROM customers WHERE added_manually = 1 ORDER BY name COLLATE NOCASE LIMIT 500");
}

Result<std::vector<Customer>> search_customers(sqlite::Connection& connection, const std::string& term) {
  const std::string pattern = "%" + text::trimmed(term) + "%";
  return sqlite::select_all<Customer>(
      connection, "FROM customers WHERE name LIKE ?1 ORDER BY name COLLATE NOCASE LIMIT 12", pattern);
}

Result<CustomerHistory> customer_history(sqlite::Connection& connection, std::int64_t customer_id) {
  CustomerHistory history;
  ORVO_TRY(customer, sqlite::select_one<Customer>(connection, "FROM customers WHERE id = ?1", customer_id));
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
  ORVO_TRY(jobs, jobs::customer_jobs(connection, customer_id));
  history.jobs = std::move(jobs);
  return history;
}

}  // namespace orvo::repositories::customers
