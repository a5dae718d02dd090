#pragma once

// Customers, identified by their phone number: added by hand (and then listed), or recorded by a job intake.
// A customer's history is made of its jobs, so it is the jobs area's (`jobs::customer_history`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.hpp"
#include "core/fields.hpp"
#include "core/json.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::customers {

using fields::field;

struct Customer {
  std::int64_t id = 0;
  std::string name;
  std::string phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> gstin;
  std::optional<std::string> place_of_supply;

  static constexpr auto fields() {
    using R = Customer;
    return std::tuple{field("id", &R::id, "id"),
                      field("name", &R::name, "name"),
                      field("phone", &R::phone, "phone"),
                      field("email", &R::email, "email"),
                      field("address", &R::address, "address"),
                      field("gstin", &R::gstin, "gstin"),
                      field("placeOfSupply", &R::place_of_supply, "place_of_supply")};
  }
};

// Decoded by the rules of the job records: a field given twice counts once, with its last value.
struct NewCustomerRequest {
  std::string name;
  std::string phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> gstin;
  std::optional<std::string> place_of_supply;

  static constexpr decode::RequestForm kRequest{"NewCustomerRequest", true, decode::RepeatedField::kLastValue};
  static constexpr auto fields() {
    using R = NewCustomerRequest;
    return std::tuple{field("name", &R::name),   field("phone", &R::phone),
                      field("email", &R::email), field("address", &R::address),
                      field("gstin", &R::gstin), field("placeOfSupply", &R::place_of_supply)};
  }
};

// Records a customer by phone, or refreshes the one with that phone: its name is replaced, and its email and
// address only where one is given. `added_manually` marks a new customer only; an existing customer keeps
// its mark, GSTIN and place of supply. Answers the customer's id. Name and phone are stored as given.
Result<std::int64_t> upsert_customer_by_phone(sqlite::Connection& connection, std::string_view name,
                                              std::string_view phone, const std::optional<std::string>& email,
                                              const std::optional<std::string>& address, bool added_manually);

// Inserts or replaces the customer with this phone and marks it as added by hand.
Result<Customer> create_customer(sqlite::Connection& connection, const NewCustomerRequest& request);
// Customers added by hand, by name ignoring ASCII case, at most 500.
Result<std::vector<Customer>> list_customers(sqlite::Connection& connection);
// Every customer whose name contains the term (LIKE, so "%" and "_" are wildcards), at most 12.
Result<std::vector<Customer>> search_customers(sqlite::Connection& connection, const std::string& term);

}  // namespace orvo::repositories::customers
