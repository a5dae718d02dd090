#pragma once

// Shared fixture of the billing tests: jobs taken in through the real command, invoice and estimate requests
// with every required key, and short ways to look at the counters and rows billing writes.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "stock/support.hpp"

namespace orvo::testing {

class BillingTest : public StockTest {
 protected:
  std::int64_t take_in_job(const std::string& phone = "9876543210", const std::string& name = "Asha Rao") {
    const Json request = {{"customerName", name},
                          {"phone", phone},
                          {"deviceType", "Laptop"},
                          {"issueDescription", "Does not power on"},
                          {"priority", "normal"}};
    return ok("create_job", {{"request", request}})["id"].get<std::int64_t>();
  }

  // A valid request for an invoice without GST of 500 paise; `changes` replaces or adds keys.
  static Json invoice_request(std::int64_t job_id, const Json& changes = Json::object()) {
    Json request = {{"jobId", job_id},         {"documentType", "invoice"}, {"description", "Screen replacement"},
                    {"subtotalMinor", 500},    {"discountMinor", 0},        {"roundOffMinor", 0},
                    {"taxRateBasisPoints", 0}, {"paymentStatus", "unpaid"}};
    for (const auto& [key, value] : changes.items()) request[key] = value;
    return request;
  }

  // A sale-row list of unbound rows, each given as its GST-inclusive total and its GST, as the sale screen
  // writes them; `sale_request` sends it with the sum of the rows' taxable values as the subtotal.
  struct Line {
    std::int64_t total_minor = 0;
    std::int64_t gst_minor = 0;
  };
  static std::string sale_rows(std::initializer_list<Line> lines) {
    Json rows = Json::array();
    for (const Line& line : lines)
      rows.push_back({{"item", "Phone"},
                      {"serial", ""},
                      {"hsn", "8517"},
                      {"qty", 1},
                      {"priceMinor", line.total_minor},
                      {"discountMinor", 0},
                      {"rateMinor", line.total_minor - line.gst_minor},
                      {"gstMinor", line.gst_minor},
                      {"totalMinor", line.total_minor}});
    return rows.dump();
  }
  static Json sale_request(std::int64_t job_id, std::initializer_list<Line> lines,
                           const Json& changes = Json::object()) {
    // Added without overflow: a test of rows beyond the 64-bit range names its own subtotal.
    std::uint64_t taxable = 0;
    for (const Line& line : lines) taxable += static_cast<std::uint64_t>(line.total_minor - line.gst_minor);
    Json request = invoice_request(job_id, {{"documentType", "tax_invoice"},
                                            {"description", sale_rows(lines)},
                                            {"subtotalMinor", static_cast<std::int64_t>(taxable)}});
    for (const auto& [key, value] : changes.items()) request[key] = value;
    return request;
  }

  Json create_invoice(const Json& request) { return ok("create_invoice", {{"request", request}}); }
  std::string create_invoice_error(const Json& request) { return error("create_invoice", {{"request", request}}); }
  Json update_invoice(std::int64_t id, const Json& request) {
    return ok("update_invoice", {{"invoiceId", id}, {"request", request}});
  }
  std::string update_invoice_error(std::int64_t id, const Json& request) {
    return error("update_invoice", {{"invoiceId", id}, {"request", request}});
  }

  // A valid estimate of one item of 11800 paise; `changes` replaces or adds keys.
  static Json estimate_request(const Json& changes = Json::object()) {
    Json request = {
        {"customerName", "Ravi Kumar"},
        {"phone", "9000000001"},
        {"itemsJson", R"([{"item":"Phone","hsn":"","qty":1,"rateMinor":11800,"gstMinor":0,"totalMinor":11800}])"},
        {"totalMinor", 11800},
        {"gstEnabled", false}};
    for (const auto& [key, value] : changes.items()) request[key] = value;
    return request;
  }

  Json create_estimate(const Json& changes = Json::object()) {
    return ok("create_estimate", {{"request", estimate_request(changes)}});
  }
  std::int64_t estimate_id(const Json& changes = Json::object()) {
    return create_estimate(changes)["id"].get<std::int64_t>();
  }
  Json convert(std::int64_t estimate) { return ok("convert_estimate", {{"estimateId", estimate}}); }

  // GST billing as the conversion asks for it: the flag and a business GSTIN.
  void enable_gst_billing() {
    set_setting("gst_enabled", "true");
    set_setting("business_gstin", "29ABCDE1234F1Z5");
  }

  Json setting(const std::string& key) {
    return scalar("SELECT (SELECT value FROM settings WHERE key = '" + key + "')");
  }
  std::int64_t count(const std::string& table) { return scalar("SELECT count(*) FROM " + table).get<std::int64_t>(); }

  // The one item row of an invoice, as stored.
  Json item_row(std::int64_t invoice_id) {
    auto db = raw_db();
    auto row = sqlite::query_one(
        db,
        "SELECT description, quantity, unit_price_minor, tax_rate_basis_points, line_total_minor FROM invoice_items "
        "WHERE invoice_id = ?1",
        [](sqlite::RowReader& r) {
          return Json{{"description", r.text(0)},
                      {"quantity", r.f64(1)},
                      {"unitPriceMinor", r.i64(2)},
                      {"rateBasisPoints", r.i64(3)},
                      {"lineTotalMinor", r.i64(4)}};
        },
        invoice_id);
    if (!row) throw std::runtime_error(row.error().display());
    return *row;
  }

  void exec(const std::string& sql) {
    ensure_database();
    auto db = raw_db();
    auto done = db.execute_batch(sql.c_str());
    ASSERT_TRUE(done) << done.error().display();
  }
};

}  // namespace orvo::testing
