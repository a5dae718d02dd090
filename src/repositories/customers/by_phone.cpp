/*
 * Writes a customer with a single upsert keyed by phone and then looks the id up by that phone, so
 * inserting and refreshing end in the same answer.
 */
#include "repositories/customers/customers.hpp"

namespace orvo::repositories::customers {
namespace {

constexpr std::string_view kUpsertCustomerByPhone =
    "INSERT INTO customers(name, phone, email, address, added_manually) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(phone) DO UPDATE SET name = excluded.name, "
    "email = coalesce(excluded.email, customers.email), "
    "address = coalesce(excluded.address, customers.address), updated_at = CURRENT_TIMESTAMP";

}  // namespace

Result<std::int64_t> upsert_customer_by_phone(sqlite::Connection& connection, std::string_view name,
                                              std::string_view phone, const std::optional<std::string>& email,
                                              const std::optional<std::string>& address, bool added_manually) {
  ORVO_CHECK(sqlite::execute(connection, kUpsertCustomerByPhone, name, phone, email, address, added_manually));
  // The id is read back by phone because an upsert that takes the update branch inserts no row, so
  // SQLite's last-insert id would not name this customer.
  return sqlite::query_one(connection, "SELECT id FROM customers WHERE phone = ?1", sqlite::first_i64, phone);
}

}  // namespace orvo::repositories::customers
