#pragma once

// The read-only reports: GST sales, service jobs, customers, and the work sent to outside agencies with
// each agency's totals. Every report answers with all of its matching rows; nothing is written.
//
// Periods: `from` and `to` are calendar dates written year-month-day, both days included. A timestamp (UTC,
// as CURRENT_TIMESTAMP writes it) counts on its local calendar day, the date its sheet prints; a date the
// user entered (outsourced work's sent date) counts on itself. A bound that is not such a date matches
// nothing, and so does a `from` after `to`.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app_error.hpp"
#include "core/fields.hpp"
#include "database/sqlite.hpp"
#include "repositories/billing/billing.hpp"

namespace orvo::repositories::reports {

using fields::field;

// Read from `invoices i` joined with its job `j` and the job's customer `c`. The customer is named as the
// invoice was issued to it, as its sheet prints.
struct GstReportRow {
  std::string invoice_number;
  std::string issued_at;
  std::string customer_name;
  std::optional<std::string> customer_gstin;
  std::int64_t taxable_minor = 0;
  std::int64_t tax_minor = 0;
  std::int64_t total_minor = 0;
  std::string payment_status;

  static constexpr auto fields() {
    using R = GstReportRow;
    return std::tuple{field("invoiceNumber", &R::invoice_number, "i.invoice_number"),
                      field("issuedAt", &R::issued_at, "i.issued_at"),
                      field("customerName", &R::customer_name, ORVO_ISSUED_TO_SQL("name")),
                      field("customerGstin", &R::customer_gstin, "i.customer_gstin"),
                      field("taxableMinor", &R::taxable_minor, "i.subtotal_minor - i.discount_minor"),
                      field("taxMinor", &R::tax_minor, "i.tax_minor"),
                      field("totalMinor", &R::total_minor, "i.total_minor"),
                      field("paymentStatus", &R::payment_status, "i.payment_status")};
  }
};

// Read from `jobs j` joined with its customer `c` and, left-joined, its invoice `i`. The device is "brand
// model type": an absent brand or model adds nothing, an empty one still adds its blank. The notes are
// joined newest first, as the job detail lists them; the ordered inner select keeps that order through
// group_concat.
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

  static constexpr auto fields() {
    using R = ServiceReportRow;
    return std::tuple{
        field("jobId", &R::job_id, "j.id"),
        field("jobNumber", &R::job_number, "j.job_number"),
        field("receivedAt", &R::received_at, "j.received_at"),
        field("customerName", &R::customer_name, "c.name"),
        field("phone", &R::phone, "c.phone"),
        field("device", &R::device,
              "trim(coalesce(j.brand || ' ', '') || coalesce(j.model || ' ', '') || j.device_type)"),
        field("status", &R::status, "j.status"),
        field("technician", &R::technician, "j.technician"),
        field("serviceSource", &R::service_source, "j.service_source"),
        field("outsourceVendor", &R::outsource_vendor, "j.outsource_vendor"),
        field("outsourceCostMinor", &R::outsource_cost_minor, "j.outsource_cost_minor"),
        field("invoiceTotalMinor", &R::invoice_total_minor, "coalesce(i.total_minor, 0)"),
        field("paymentStatus", &R::payment_status, "i.payment_status"),
        field(
            "internalServiceNotes", &R::internal_service_notes,
            "(SELECT group_concat(body, char(10) || '---' || char(10)) FROM "
            "(SELECT sn.body FROM service_notes sn WHERE sn.job_id = j.id ORDER BY sn.created_at DESC, sn.id DESC))")};
  }
};

// Read from `customers c` with its live jobs `j` and their invoices `i`, grouped by customer.
struct CustomerReportRow {
  std::int64_t id = 0;
  std::string name;
  std::string phone;
  std::optional<std::string> email;
  std::int64_t visit_count = 0;
  std::optional<std::string> last_visit_at;
  std::int64_t total_spent_minor = 0;

  static constexpr auto fields() {
    using R = CustomerReportRow;
    return std::tuple{field("id", &R::id, "c.id"),
                      field("name", &R::name, "c.name"),
                      field("phone", &R::phone, "c.phone"),
                      field("email", &R::email, "c.email"),
                      field("visitCount", &R::visit_count, "count(j.id)"),
                      field("lastVisitAt", &R::last_visit_at, "max(j.received_at)"),
                      field("totalSpentMinor", &R::total_spent_minor,
                            "coalesce(sum(CASE WHEN i.payment_status = 'paid' THEN i.total_minor ELSE 0 END), 0)")};
  }
};

// One piece of a job's work sent to an outside agency, read from `outsource_records o` joined with its job
// `j` and the job's customer `c`.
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

  static constexpr auto fields() {
    using R = OutsourceRecord;
    return std::tuple{field("id", &R::id, "o.id"),
                      field("jobId", &R::job_id, "o.job_id"),
                      field("jobNumber", &R::job_number, "j.job_number"),
                      field("customerName", &R::customer_name, "c.name"),
                      field("agencyName", &R::agency_name, "o.agency_name"),
                      field("itemDescription", &R::item_description, "o.item_description"),
                      field("workDetails", &R::work_details, "o.work_details"),
                      field("sentAt", &R::sent_at, "o.sent_at"),
                      field("returnedAt", &R::returned_at, "o.returned_at"),
                      field("chargeMinor", &R::charge_minor, "o.charge_minor"),
                      field("paymentStatus", &R::payment_status, "o.payment_status"),
                      field("paidAt", &R::paid_at, "o.paid_at"),
                      field("notes", &R::notes, "o.notes")};
  }
};

// Read from `outsource_records` grouped by agency name. Every stored record is paid or unpaid, so the paid
// and unpaid sums add up to the total.
struct OutsourceAgencySummary {
  std::string agency_name;
  std::int64_t ticket_count = 0;  // distinct jobs
  std::int64_t total_charge_minor = 0;
  std::int64_t paid_minor = 0;
  std::int64_t unpaid_minor = 0;
  std::optional<std::string> last_sent_at;

  static constexpr auto fields() {
    using R = OutsourceAgencySummary;
    return std::tuple{
        field("agencyName", &R::agency_name, "agency_name"),
        field("ticketCount", &R::ticket_count, "count(DISTINCT job_id)"),
        field("totalChargeMinor", &R::total_charge_minor, "sum(charge_minor)"),
        field("paidMinor", &R::paid_minor, "sum(CASE WHEN payment_status = 'paid' THEN charge_minor ELSE 0 END)"),
        field("unpaidMinor", &R::unpaid_minor, "sum(CASE WHEN payment_status = 'unpaid' THEN charge_minor ELSE 0 END)"),
        field("lastSentAt", &R::last_sent_at, "max(sent_at)")};
  }
};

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

// The statement each report runs, and the ?1 and ?2 that a period binds to those of the GST and service
// reports (none for a period that names no days): the benchmarks measure each command beside its own SQL.
std::string gst_report_sql();
std::string service_report_sql();
std::string customer_report_sql();
std::string outsource_report_sql();
std::string job_outsource_records_sql();
std::string outsource_agencies_sql();
std::optional<std::pair<std::string, std::string>> stored_time_period(const std::string& from, const std::string& to);

}  // namespace orvo::repositories::reports
