#pragma once

// The read-only reports: GST sales, service jobs, customers, and the work sent to outside agencies with
// each agency's totals. Every report answers with all of its matching rows; nothing is written.
//
// Periods: `from` and `to` are calendar dates written year-month-day, both days included, compared with
// the date part of each stored text, so a timestamp (UTC, as CURRENT_TIMESTAMP writes it) counts on its
// UTC day. A bound that is not such a date matches nothing, and so does a `from` after `to`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::reports {

struct GstReportRow {
  std::string invoice_number;
  std::string issued_at;
  std::string customer_name;
  std::optional<std::string> customer_gstin;
  std::int64_t taxable_minor = 0;  // subtotal less discount
  std::int64_t tax_minor = 0;
  std::int64_t total_minor = 0;
  std::string payment_status;
};

struct ServiceReportRow {
  std::int64_t job_id = 0;
  std::string job_number;
  std::string received_at;
  std::string customer_name;
  std::string phone;
  std::string device;
  std::string status;
  std::optional<std::string> technician;
  std::string service_source;
  std::optional<std::string> outsource_vendor;
  std::int64_t outsource_cost_minor = 0;
  std::int64_t invoice_total_minor = 0;       // 0 without an invoice
  std::optional<std::string> payment_status;  // none without an invoice
  std::optional<std::string> internal_service_notes;
};

struct CustomerReportRow {
  std::int64_t id = 0;
  std::string name;
  std::string phone;
  std::optional<std::string> email;
  std::int64_t visit_count = 0;
  std::optional<std::string> last_visit_at;
  std::int64_t total_spent_minor = 0;
};

// One piece of a job's work sent to an outside agency.
struct OutsourceRecord {
  std::int64_t id = 0;
  std::int64_t job_id = 0;
  std::string job_number;
  std::string customer_name;
  std::string agency_name;
  std::string item_description;
  std::string work_details;
  std::string sent_at;
  std::optional<std::string> returned_at;
  std::int64_t charge_minor = 0;
  std::string payment_status;
  std::optional<std::string> paid_at;
  std::optional<std::string> notes;
};

struct OutsourceAgencySummary {
  std::string agency_name;
  std::int64_t ticket_count = 0;  // distinct jobs
  std::int64_t total_charge_minor = 0;
  std::int64_t paid_minor = 0;
  std::int64_t unpaid_minor = 0;
  std::optional<std::string> last_sent_at;
};

void to_json(Json& json, const GstReportRow& row);
void to_json(Json& json, const ServiceReportRow& row);
void to_json(Json& json, const CustomerReportRow& row);
void to_json(Json& json, const OutsourceRecord& record);
void to_json(Json& json, const OutsourceAgencySummary& summary);

// Tax invoices issued in the period, of every job (placeholder and recycled ones too), newest first.
Result<std::vector<GstReportRow>> gst_report(sqlite::Connection& connection, const std::string& from,
                                             const std::string& to);

// Live ordinary jobs received in the period (only outsourced ones when asked), newest first, each with its
// invoice's total and payment and its service notes newest first.
Result<std::vector<ServiceReportRow>> service_report(sqlite::Connection& connection, const std::string& from,
                                                     const std::string& to, bool outsourced_only);

// Every customer, by name without regard to ASCII letter case, with its live jobs (placeholders included)
// and the total of their paid invoices.
Result<std::vector<CustomerReportRow>> customer_report(sqlite::Connection& connection);

// Outsourced work sent in the period, latest sent date first, then the newest record.
Result<std::vector<OutsourceRecord>> outsource_report(sqlite::Connection& connection, const std::string& from,
                                                      const std::string& to);

// The outsourced work of one job in the same order; empty for a job without records or without a row.
Result<std::vector<OutsourceRecord>> job_outsource_records(sqlite::Connection& connection, std::int64_t job_id);

// One row per agency name (compared exactly) over all outsourced work, by name without regard to ASCII
// letter case.
Result<std::vector<OutsourceAgencySummary>> outsource_agencies(sqlite::Connection& connection);

// The statement each report runs: the benchmarks measure each command beside its own SQL.
std::string_view gst_report_sql();
std::string_view service_report_sql();
std::string_view customer_report_sql();
std::string_view outsource_report_sql();
std::string_view job_outsource_records_sql();
std::string_view outsource_agencies_sql();

}  // namespace orvo::repositories::reports
