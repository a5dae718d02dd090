#pragma once

// Shared fixture of the stock tests: purchases through the real commands, and invoices written with plain
// SQL the way billing stores them (the sale-row list in the description of the invoice's item row).

#include <cstdint>
#include <string>

#include "test_support.hpp"

namespace orvo::testing {

class StockTest : public BackendTest {
 protected:
  // A valid purchase of one unit under GST mode on; tests change the keys they are about.
  static Json purchase_request(Json changes = Json::object()) {
    Json request = {{"vendorName", "Acme Traders"},
                    {"vendorGstin", "29ABCDE1234F1Z5"},
                    {"purchaseInvoiceNumber", "V-1"},
                    {"itemDescription", "Phone"},
                    {"hsnCode", "8517"},
                    {"serialNumber", ""},
                    {"purchaseDate", "2024-04-01"},
                    {"quantity", 1},
                    {"gstType", "intra"},
                    {"gstRateBasisPoints", 1800},
                    {"totalMinor", 11800}};
    for (auto it = changes.begin(); it != changes.end(); ++it) request[it.key()] = it.value();
    return request;
  }

  // Creates the working database when no command has yet.
  void ensure_database() {
    if (!std::filesystem::exists(working_db())) ok("get_settings");
  }

  // Written with plain SQL: the settings save refuses some of the values the tests need.
  void set_setting(const std::string& key, const std::string& value) {
    ensure_database();
    auto db = raw_db();
    run(db, "INSERT INTO settings(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value", key,
        value);
  }
  void enable_gst() { set_setting("gst_enabled", "true"); }

  Json create_purchase(Json changes = Json::object()) {
    return ok("create_purchase", {{"request", purchase_request(std::move(changes))}});
  }
  std::int64_t purchase_id(Json changes = Json::object()) {
    return create_purchase(std::move(changes))["id"].get<std::int64_t>();
  }

  // One sale row as the sale screen writes it, bound to a purchase.
  static Json sale_row(std::int64_t purchase, Json qty, const std::string& serial = "") {
    return Json{{"item", "Phone"},   {"serial", serial},      {"hsn", "8517"},   {"qty", std::move(qty)},
                {"priceMinor", 100}, {"discountMinor", 0},    {"rateMinor", 85}, {"gstMinor", 15},
                {"totalMinor", 100}, {"purchaseId", purchase}};
  }

  // An invoice on a job of its own whose item row holds `description`; answers the invoice id.
  std::int64_t add_invoice_described(const std::string& description) {
    ensure_database();
    auto db = raw_db();
    const std::int64_t n = ++invoices_;
    const std::string suffix = std::to_string(n);
    run(db, "INSERT OR IGNORE INTO customers(name,phone) VALUES('Walk-in','90000')");
    run(db,
        "INSERT INTO jobs(job_number,customer_id,device_type,issue_description) "
        "SELECT ?1,id,'Direct Sale','Sale' FROM customers WHERE phone='90000'",
        "JOB-" + suffix);
    run(db, "INSERT INTO invoices(invoice_number,job_id) SELECT ?1,id FROM jobs WHERE job_number=?2", "INV-" + suffix,
        "JOB-" + suffix);
    const std::int64_t invoice = db.last_insert_rowid();
    run(db, "INSERT INTO invoice_items(invoice_id,description) VALUES(?1,?2)", invoice, description);
    return invoice;
  }
  std::int64_t add_invoice(const Json& rows) { return add_invoice_described(dump_json(rows)); }

  // The stock list entry of one purchase, or null when the batch is not listed.
  Json stock_of(std::int64_t purchase) {
    for (const auto& item : ok("list_stock_items"))
      if (item["purchaseId"] == purchase) return item;
    return nullptr;
  }

 private:
  template <class... Params>
  static void run(sqlite::Connection& db, const std::string& sql, const Params&... params) {
    auto done = sqlite::execute(db, sql, params...);
    ASSERT_TRUE(done) << done.error().display();
  }

  std::int64_t invoices_ = 0;
};

}  // namespace orvo::testing
