/*
 * Stores customers entered by hand and reads them back for the list and the name search. A save
 * checks the GSTIN, trims and checks name and phone, upserts on the phone, then selects the stored
 * row, so the caller gets the database's values, including the id of a row that already existed.
 * The phone that is written and the one looked up must be the same trimmed text.
 */
#include "repositories/customers/customers.hpp"

#include "core/text.hpp"
#include "database/records.hpp"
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

}  // namespace

Result<Customer> create_customer(sqlite::Connection& connection, const NewCustomerRequest& request) {
  // A missing GSTIN passes, and on a conflict it clears the stored one.
  if (request.gstin && !settings::is_valid_gstin(*request.gstin))
    return invalid("GSTIN must contain exactly 15 capital letters and numbers");
  const std::string name = text::trimmed(request.name);
  const std::string phone = text::trimmed(request.phone);
  // Checked after trimming, so a name made only of spaces is refused too.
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
  // An empty term gives "%%", which matches every name, so the answer is then the first 12
  // customers by name.
  const std::string pattern = "%" + text::trimmed(term) + "%";
  return sqlite::select_all<Customer>(
      connection, "FROM customers WHERE name LIKE ?1 ORDER BY name COLLATE NOCASE LIMIT 12", pattern);
}

}  // namespace orvo::repositories::customers
