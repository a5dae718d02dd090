#pragma once

// Jobs and outsourced work made through the real commands, placed in time with plain SQL, and invoices
// stored the way billing stores them.

#include <cstdint>
#include <optional>
#include <string>

#include "jobs/support.hpp"

namespace orvo::testing {

class ReportsTest : public JobsTest {
 protected:
  // Stored UTC times count on their local day: in UTC that is the day they are written with. A test of
  // another zone pins its own.
  PinnedTimeZone utc{"UTC0"};

  struct Bill {
    std::string document_type = "tax_invoice";
    std::int64_t subtotal_minor = 0;
    std::int64_t discount_minor = 0;
    std::int64_t tax_minor = 0;
    std::int64_t total_minor = 0;
    std::string payment_status = "paid";
    std::optional<std::string> issued_at;  // none: no issue time at all
    std::optional<std::string> customer_gstin;
  };

  // A job taken in through the intake and then given a receipt time (a UTC timestamp text).
  std::int64_t job_received(const std::string& received_at, const Json& changes = Json::object()) {
    const auto id = take_in(changes);
    run("UPDATE jobs SET received_at = ?2 WHERE id = ?1", id, received_at);
    return id;
  }

  // The job's one invoice, numbered "INV-" and the job id.
  void bill(std::int64_t job_id, const Bill& bill) {
    run("INSERT INTO invoices(invoice_number, job_id, document_type, subtotal_minor, discount_minor, tax_minor, "
        "total_minor, payment_status, issued_at, customer_gstin, tax_mode) "
        "VALUES('INV-' || ?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        job_id, bill.document_type, bill.subtotal_minor, bill.discount_minor, bill.tax_minor, bill.total_minor,
        bill.payment_status, bill.issued_at, bill.customer_gstin, bill.document_type == "invoice" ? "non_gst" : "gst");
  }

  static Json outsourced(std::int64_t job_id, const std::string& agency, const std::string& sent_at,
                         std::int64_t charge_minor, const std::string& status) {
    return {{"jobId", job_id},         {"agencyName", agency}, {"itemDescription", "Motherboard"},
            {"workDetails", "Reball"}, {"sentAt", sent_at},    {"chargeMinor", charge_minor},
            {"paymentStatus", status}};
  }
  void send_out(const Json& record) { ok("add_outsource_record", {{"request", record}}); }

  template <class... Params>
  void run(const std::string& sql, const Params&... params) {
    auto connection = raw_db();
    auto done = sqlite::execute(connection, sql, params...);
    ASSERT_TRUE(done) << done.error().display();
  }

  // One field of every row of a report, in the report's order.
  static Json column(const Json& rows, const std::string& key) {
    Json values = Json::array();
    for (const auto& row : rows) values.push_back(row.at(key));
    return values;
  }
};

}  // namespace orvo::testing
