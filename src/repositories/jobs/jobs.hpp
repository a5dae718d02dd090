#pragma once

// Job cards: their value sets and records, intake with numbering, edits, the status workflow with its
// history, warranty, workshop details, service notes, the recycle bin, outsourced work, search and the
// dashboard figures.

#include <array>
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
#include "repositories/customers/customers.hpp"

namespace orvo::repositories::jobs {

using fields::field;

struct JobStatus {
  std::string_view text;
  // A job in this status is done with; in any other it counts as open on the dashboard and in the report
  // summary, which take the list from here.
  bool ends_job = false;
};

// Every status a job may take, compared byte for byte. Any of them may follow any other. The page offers six
// of them (frontend/domain/job-statuses.js; tests/value_sets.json holds both to one list).
inline constexpr std::array<JobStatus, 10> kJobStatuses = {{{"received"},
                                                            {"diagnosing"},
                                                            {"waiting_approval"},
                                                            {"waiting_parts"},
                                                            {"awaiting_parts"},
                                                            {"repairing"},
                                                            {"quality_check"},
                                                            {"ready"},
                                                            {"delivered", true},
                                                            {"cancelled", true}}};

bool is_job_status(std::string_view status);

// ---- Requests (their fields decode by the rules of the job records: a field given twice counts once, with
// its last value)

struct NewJobRequest {
  std::string customer_name;
  std::string phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::string device_type;
  std::optional<std::string> brand;
  std::optional<std::string> model;
  std::optional<std::string> serial_number;
  std::string issue_description;
  std::optional<std::string> accessories;
  std::optional<std::string> condition_notes;
  std::string priority;
  std::optional<std::int64_t> estimated_cost_minor;
  std::optional<std::string> promised_at;
  // Only an edit stores it; the intake ignores it.
  std::optional<std::string> add_to_invoice;

  static constexpr decode::RequestForm kRequest{"NewJobRequest", true, decode::RepeatedField::kLastValue};
  static constexpr auto fields() {
    using R = NewJobRequest;
    return std::tuple{field("customerName", &R::customer_name),
                      field("phone", &R::phone),
                      field("email", &R::email),
                      field("address", &R::address),
                      field("deviceType", &R::device_type),
                      field("brand", &R::brand),
                      field("model", &R::model),
                      field("serialNumber", &R::serial_number),
                      field("issueDescription", &R::issue_description),
                      field("accessories", &R::accessories),
                      field("conditionNotes", &R::condition_notes),
                      field("priority", &R::priority),
                      field("estimatedCostMinor", &R::estimated_cost_minor),
                      field("promisedAt", &R::promised_at),
                      field("addToInvoice", &R::add_to_invoice)};
  }
};

// `jobId` beside the job card's own keys, all at one level of one object (decoded below).
struct UpdateJobRequest {
  std::int64_t job_id = 0;
  NewJobRequest job;
};

struct UpdateJobStatusRequest {
  std::int64_t job_id = 0;
  std::string status;

  static constexpr decode::RequestForm kRequest{"UpdateJobStatusRequest", true, decode::RepeatedField::kLastValue};
  static constexpr auto fields() {
    using R = UpdateJobStatusRequest;
    return std::tuple{field("jobId", &R::job_id), field("status", &R::status)};
  }
};

struct WorkshopUpdateRequest {
  std::int64_t job_id = 0;
  std::optional<std::string> diagnosis;
  std::optional<std::string> repair_notes;
  std::optional<std::string> parts_used;
  std::optional<std::string> technician;
  std::int64_t labour_charge_minor = 0;
  std::int64_t time_spent_minutes = 0;
  std::int64_t warranty_days = 0;

  static constexpr decode::RequestForm kRequest{"WorkshopUpdateRequest", true, decode::RepeatedField::kLastValue};
  static constexpr auto fields() {
    using R = WorkshopUpdateRequest;
    return std::tuple{field("jobId", &R::job_id),
                      field("diagnosis", &R::diagnosis),
                      field("repairNotes", &R::repair_notes),
                      field("partsUsed", &R::parts_used),
                      field("technician", &R::technician),
                      field("labourChargeMinor", &R::labour_charge_minor),
                      field("timeSpentMinutes", &R::time_spent_minutes),
                      field("warrantyDays", &R::warranty_days)};
  }
};

struct AddServiceNoteRequest {
  std::int64_t job_id = 0;
  std::string body;

  static constexpr decode::RequestForm kRequest{"AddServiceNoteRequest", true, decode::RepeatedField::kLastValue};
  static constexpr auto fields() {
    using R = AddServiceNoteRequest;
    return std::tuple{field("jobId", &R::job_id), field("body", &R::body)};
  }
};

struct UpdateServiceNoteRequest {
  std::int64_t job_id = 0;
  std::int64_t note_id = 0;
  std::string body;

  static constexpr decode::RequestForm kRequest{"UpdateServiceNoteRequest", true, decode::RepeatedField::kLastValue};
  static constexpr auto fields() {
    using R = UpdateServiceNoteRequest;
    return std::tuple{field("jobId", &R::job_id), field("noteId", &R::note_id), field("body", &R::body)};
  }
};

struct NewOutsourceRecord {
  std::int64_t job_id = 0;
  std::string agency_name;
  std::string item_description;
  std::string work_details;
  std::string sent_at;
  std::optional<std::string> returned_at;
  std::int64_t charge_minor = 0;
  std::string payment_status;
  std::optional<std::string> notes;

  static constexpr decode::RequestForm kRequest{"NewOutsourceRecord", true, decode::RepeatedField::kLastValue};
  static constexpr auto fields() {
    using R = NewOutsourceRecord;
    return std::tuple{field("jobId", &R::job_id),
                      field("agencyName", &R::agency_name),
                      field("itemDescription", &R::item_description),
                      field("workDetails", &R::work_details),
                      field("sentAt", &R::sent_at),
                      field("returnedAt", &R::returned_at),
                      field("chargeMinor", &R::charge_minor),
                      field("paymentStatus", &R::payment_status),
                      field("notes", &R::notes)};
  }
};

// ---- Replies

// One line of a job list, read with the join of `job_list_sql`. The device is "brand model type": an absent
// brand or model adds nothing, and only blanks around it are trimmed.
struct JobListRow {
  std::int64_t id = 0;
  std::string job_number;
  std::string customer_name;
  std::string phone;
  std::string device;
  std::string issue_description;
  std::string status;
  std::string priority;
  std::string received_at;

  static constexpr auto fields() {
    using R = JobListRow;
    return std::tuple{field("id", &R::id, "j.id"),
                      field("jobNumber", &R::job_number, "j.job_number"),
                      field("customerName", &R::customer_name, "c.name"),
                      field("phone", &R::phone, "c.phone"),
                      field("device", &R::device,
                            "trim(coalesce(j.brand || ' ', '') || coalesce(j.model, '') || ' ' || j.device_type)"),
                      field("issueDescription", &R::issue_description, "j.issue_description"),
                      field("status", &R::status, "j.status"),
                      field("priority", &R::priority, "j.priority"),
                      field("receivedAt", &R::received_at, "j.received_at")};
  }
};

// A customer as the customer's page shows it: the record, its visits and paid spend, and its jobs.
struct CustomerHistory {
  customers::Customer customer;
  std::int64_t visit_count = 0;
  std::int64_t total_spent_minor = 0;
  std::optional<std::string> last_visit_at;
  std::vector<JobListRow> jobs;

  static constexpr auto fields() {
    using R = CustomerHistory;
    return std::tuple{field("customer", &R::customer), field("visitCount", &R::visit_count),
                      field("totalSpentMinor", &R::total_spent_minor), field("lastVisitAt", &R::last_visit_at),
                      field("jobs", &R::jobs)};
  }
};

struct ServiceNote {
  std::int64_t id = 0;
  std::string body;
  std::string created_at;

  static constexpr auto fields() {
    using R = ServiceNote;
    return std::tuple{field("id", &R::id, "id"), field("body", &R::body, "body"),
                      field("createdAt", &R::created_at, "created_at")};
  }
};

// One job with its customer, read from `jobs j` joined with `customers c`; the notes are read apart.
struct JobDetail {
  std::int64_t id = 0;
  std::string job_number;
  std::string customer_name;
  std::string phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::string device_type;
  std::optional<std::string> brand;
  std::optional<std::string> model;
  std::optional<std::string> serial_number;
  std::string issue_description;
  std::optional<std::string> accessories;
  std::optional<std::string> condition_notes;
  std::string status;
  std::string priority;
  std::optional<std::int64_t> estimated_cost_minor;
  std::string received_at;
  std::optional<std::string> promised_at;
  std::vector<ServiceNote> notes;
  std::optional<std::string> invoice_number;
  std::int64_t warranty_days = 0;
  std::optional<std::string> warranty_expires_at;
  std::optional<std::string> add_to_invoice;

  static constexpr auto fields() {
    using R = JobDetail;
    return std::tuple{
        field("id", &R::id, "j.id"),
        field("jobNumber", &R::job_number, "j.job_number"),
        field("customerName", &R::customer_name, "c.name"),
        field("phone", &R::phone, "c.phone"),
        field("email", &R::email, "c.email"),
        field("address", &R::address, "c.address"),
        field("deviceType", &R::device_type, "j.device_type"),
        field("brand", &R::brand, "j.brand"),
        field("model", &R::model, "j.model"),
        field("serialNumber", &R::serial_number, "j.serial_number"),
        field("issueDescription", &R::issue_description, "j.issue_description"),
        field("accessories", &R::accessories, "j.accessories"),
        field("conditionNotes", &R::condition_notes, "j.condition_notes"),
        field("status", &R::status, "j.status"),
        field("priority", &R::priority, "j.priority"),
        field("estimatedCostMinor", &R::estimated_cost_minor, "j.estimated_cost_minor"),
        field("receivedAt", &R::received_at, "j.received_at"),
        field("promisedAt", &R::promised_at, "j.promised_at"),
        field("notes", &R::notes),
        field("invoiceNumber", &R::invoice_number, "(SELECT i.invoice_number FROM invoices i WHERE i.job_id = j.id)"),
        field("warrantyDays", &R::warranty_days, "j.warranty_days"),
        field("warrantyExpiresAt", &R::warranty_expires_at, "j.warranty_expires_at"),
        field("addToInvoice", &R::add_to_invoice, "j.add_to_invoice")};
  }
};

struct CreatedJob {
  std::int64_t id = 0;
  std::string job_number;

  static constexpr auto fields() {
    return std::tuple{field("id", &CreatedJob::id), field("jobNumber", &CreatedJob::job_number)};
  }
};

struct DashboardSummary {
  std::int64_t total_open_jobs = 0;
  std::int64_t received_today = 0;
  std::int64_t ready_for_collection = 0;
  std::int64_t total_customers = 0;
  std::int64_t delivered_today = 0;
  std::int64_t revenue_today_minor = 0;
  std::int64_t revenue_month_minor = 0;
  std::int64_t warranty_jobs = 0;
  std::vector<JobListRow> recent_jobs;

  static constexpr auto fields() {
    using R = DashboardSummary;
    return std::tuple{field("totalOpenJobs", &R::total_open_jobs),
                      field("receivedToday", &R::received_today),
                      field("readyForCollection", &R::ready_for_collection),
                      field("totalCustomers", &R::total_customers),
                      field("deliveredToday", &R::delivered_today),
                      field("revenueTodayMinor", &R::revenue_today_minor),
                      field("revenueMonthMinor", &R::revenue_month_minor),
                      field("warrantyJobs", &R::warranty_jobs),
                      field("recentJobs", &R::recent_jobs)};
  }
};

struct ReportSummary {
  std::int64_t jobs_received = 0;
  std::int64_t delivered = 0;
  std::int64_t pending = 0;
  std::int64_t revenue_minor = 0;
  std::int64_t warranty_jobs = 0;

  static constexpr auto fields() {
    using R = ReportSummary;
    return std::tuple{field("jobsReceived", &R::jobs_received), field("delivered", &R::delivered),
                      field("pending", &R::pending), field("revenueMinor", &R::revenue_minor),
                      field("warrantyJobs", &R::warranty_jobs)};
  }
};

// ---- The job list shared by search, the recycle bin, the dashboard and a customer's history

// "SELECT <the JobListRow columns> FROM jobs j JOIN customers c ON c.id = j.customer_id " and then `rest`.
std::string job_list_sql(std::string_view rest);

// ---- Placeholder jobs

// Every invoice belongs to a job, so a direct sale or a converted estimate is billed on a placeholder job
// of its own. Job lists, job counts and the service report leave placeholder jobs out; reading one job by
// id and the revenue sums keep them. This is the device type billing gives a placeholder job.
inline constexpr std::string_view kPlaceholderDeviceType = "Direct Sale";

// ---- Intake and edits (all or nothing: each runs in one transaction where it writes several rows)

// Records or refreshes the customer by phone, numbers the job from the settings and stores it.
Result<CreatedJob> create_job(sqlite::Connection& connection, const NewJobRequest& request);
// Rewrites the job card and its customer's contact details.
Result<void> update_job(sqlite::Connection& connection, const UpdateJobRequest& request);
// Moves a live job to any status, stamping delivery and warranty expiry for "delivered", with a history row.
Result<void> update_job_status(sqlite::Connection& connection, const UpdateJobStatusRequest& request);
// Sets the warranty period (0 to 3650 days) and recomputes the expiry from the delivery time.
Result<void> set_job_warranty(sqlite::Connection& connection, std::int64_t job_id, std::int64_t warranty_days);
// Stores the workshop details as sent.
Result<void> update_workshop(sqlite::Connection& connection, const WorkshopUpdateRequest& request);

// ---- Reading

// One job by id, live or recycled, placeholder or not, with its notes newest first.
Result<JobDetail> job_detail(sqlite::Connection& connection, std::int64_t job_id);
// Live ordinary jobs whose number, customer name, phone or serial number contains the term (LIKE, so "%"
// and "_" are wildcards), newest first, at most 100.
Result<std::vector<JobListRow>> search_jobs(sqlite::Connection& connection, const std::string& term);
// Live ordinary jobs of one customer, newest first, at most 100.
Result<std::vector<JobListRow>> customer_jobs(sqlite::Connection& connection, std::int64_t customer_id);
// The customer with visit count, paid spend, last visit and their jobs.
Result<CustomerHistory> customer_history(sqlite::Connection& connection, std::int64_t customer_id);
// Recycled ordinary jobs, most recently recycled first.
Result<std::vector<JobListRow>> recycled_jobs(sqlite::Connection& connection);

// ---- Notes and the recycle bin

Result<void> add_service_note(sqlite::Connection& connection, const AddServiceNoteRequest& request);
Result<void> update_service_note(sqlite::Connection& connection, const UpdateServiceNoteRequest& request);
Result<void> recycle_job(sqlite::Connection& connection, std::int64_t job_id);
Result<void> restore_job(sqlite::Connection& connection, std::int64_t job_id);

// ---- Outsourced work

Result<void> set_job_outsource(sqlite::Connection& connection, std::int64_t job_id, bool outsourced,
                               const std::optional<std::string>& vendor, std::int64_t cost_minor);
// Stores the record and marks its job outsourced, together or not at all.
Result<void> add_outsource_record(sqlite::Connection& connection, const NewOutsourceRecord& record);
Result<void> update_outsource_record(sqlite::Connection& connection, std::int64_t id, const NewOutsourceRecord& record);
Result<void> set_outsource_payment(sqlite::Connection& connection, std::int64_t id, const std::string& status);

// ---- Figures

// Today and this month are the computer's local calendar day and month.
Result<DashboardSummary> dashboard_summary(sqlite::Connection& connection);
// The range compares UTC days; `from` and `to` are dates or timestamps, an unreadable one matches nothing.
Result<ReportSummary> report_summary(sqlite::Connection& connection, const std::string& from, const std::string& to);

// The statements of the job search and of the dashboard, in the order they run: the benchmarks measure each
// command beside its own SQL.
std::string search_jobs_sql();
std::vector<std::string> dashboard_sql();

}  // namespace orvo::repositories::jobs

// An SQL condition, true for a job that is not a placeholder, for a query that names the jobs table `j`.
// A macro so that it joins the literal text of a fixed statement. SQLite's trim() and lower() touch only
// blanks and A-Z, so "  DIRECT sale " is a placeholder while "Direct  Sale" and "Direct-Sale" are ordinary.
#define ORVO_ORDINARY_JOB_SQL "lower(trim(coalesce(j.device_type, ''))) <> 'direct sale'"

namespace orvo::decode {

// Object form only: `jobId` is taken first, then the job card is read from the remaining keys.
template <>
struct Decoder<repositories::jobs::UpdateJobRequest> {
  static Decoded<repositories::jobs::UpdateJobRequest> decode(const Json& value);
};

}  // namespace orvo::decode
