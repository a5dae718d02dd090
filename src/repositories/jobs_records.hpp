/*
 * Defines the plain data that travels between the page's JSON and the job queries. Requests come
 * in through RecordTraits, whose field lists tie each JSON key to a member; UpdateJobRequest has
 * its own Decoder instead, which reuses the traits of NewJobRequest. Replies go the other way: a
 * query fills a struct and a to_json overload writes it out. ORVO_JOB_LIST_SELECT and
 * job_list_row_from_sql are a pair held together by column order, and the list queries rely on
 * both.
 */
#pragma once

// The job card's value sets, the records the page sends for a job and the records the job operations
// answer with.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::jobs {

// Every status a job may take, compared byte for byte. Any of them may follow any other.
inline constexpr std::array<std::string_view, 10> kJobStatuses = {
    "received",      "diagnosing", "waiting_approval", "waiting_parts", "awaiting_parts", "repairing",
    "quality_check", "ready",      "delivered",        "cancelled"};

// update_job_status asks this before it opens its transaction, so an unknown status is refused
// without reading or changing a job.
bool is_job_status(std::string_view status);

// ---- Requests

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
  // Plain text with no list of allowed values beside it, unlike the status, which has
  // kJobStatuses.
  std::string priority;
  // A whole number, so no rounding creeps in as it would with a floating-point amount. Unset means
  // that there is no estimate, which differs from an estimate of 0.
  std::optional<std::int64_t> estimated_cost_minor;
  std::optional<std::string> promised_at;
  // Only an edit stores it; the intake ignores it.
  std::optional<std::string> add_to_invoice;
};

// `jobId` beside the job card's own keys, all at one level of one object.
struct UpdateJobRequest {
  // The 0 is only a starting value: the decoder fails when `jobId` is missing, so a decoded
  // request holds the id that was sent.
  std::int64_t job_id = 0;
  NewJobRequest job;
};

// Decoding settles only the shape of this record. The status is still free text afterwards, and
// update_job_status is where it is compared with kJobStatuses.
struct UpdateJobStatusRequest {
  std::int64_t job_id = 0;
  std::string status;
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
};

struct AddServiceNoteRequest {
  std::int64_t job_id = 0;
  std::string body;
};

// Carries the job's id beside the note's own. A service_notes row holds both values, so the pair
// can be matched against a single row.
struct UpdateServiceNoteRequest {
  std::int64_t job_id = 0;
  std::int64_t note_id = 0;
  std::string body;
};

struct NewOutsourceRecord {
  std::int64_t job_id = 0;
  std::string agency_name;
  std::string item_description;
  std::string work_details;
  std::string sent_at;
  // Unset means that no return has been recorded, while sent_at is a plain string and cannot
  // express absence.
  std::optional<std::string> returned_at;
  std::int64_t charge_minor = 0;
  std::string payment_status;
  std::optional<std::string> notes;
};

// ---- Replies

struct JobListRow {
  // The members must stay in the order of the select list, because job_list_row_from_sql fills
  // them by position and not by name.
  std::int64_t id = 0;
  std::string job_number;
  std::string customer_name;
  std::string phone;
  // Put together by the query from three columns and trimmed. Brand "Acme", model "X1" and type
  // "Laptop" give "Acme X1 Laptop"; with brand and model both NULL, the leading space is trimmed
  // away and "Laptop" remains.
  std::string device;
  std::string issue_description;
  std::string status;
  std::string priority;
  std::string received_at;
};

// The notes query in job_detail fills this by position, so its select list must keep the order id,
// body, created_at.
struct ServiceNote {
  std::int64_t id = 0;
  std::string body;
  std::string created_at;
};

// Combines the job row, its customer's contact details, an invoice number and the notes. The
// optional members stand for columns that may be NULL, so turning one into a plain member also
// means changing how detail_from_sql reads it.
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
  // Filled by a second query once the job row has been found, newest note first. It is empty for a
  // job without notes, which is not an error.
  std::vector<ServiceNote> notes;
  // Looked up in the invoices table rather than stored with the job, so it is unset until an
  // invoice refers to the job.
  std::optional<std::string> invoice_number;
  // Used when update_job_status moves the job to "delivered": 90 days and a delivery on 1 March
  // give an expiry of 30 May. With 0 days the stored expiry is left as it was.
  std::int64_t warranty_days = 0;
  std::optional<std::string> warranty_expires_at;
  std::optional<std::string> add_to_invoice;
};

struct CreatedJob {
  std::int64_t id = 0;
  std::string job_number;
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
};

struct ReportSummary {
  std::int64_t jobs_received = 0;
  std::int64_t delivered = 0;
  std::int64_t pending = 0;
  std::int64_t revenue_minor = 0;
  std::int64_t warranty_jobs = 0;
};

// These overloads live in the same namespace as the records so that argument-dependent lookup
// finds them, also for records held in a vector. Moved to another namespace, they would no longer
// be found that way.
void to_json(Json& json, const JobListRow& row);
void to_json(Json& json, const ServiceNote& note);
void to_json(Json& json, const JobDetail& detail);
void to_json(Json& json, const CreatedJob& created);
void to_json(Json& json, const DashboardSummary& summary);
void to_json(Json& json, const ReportSummary& summary);

// ---- The job-list query shared by search, the recycle bin, the dashboard and a customer's history

// The nine columns of a JobListRow and the join they read from (macros, to join the literal text of a
// fixed statement).
#define ORVO_JOB_LIST_SELECT                                                              \
  "SELECT j.id, j.job_number, c.name, c.phone, "                                          \
  "trim(coalesce(j.brand || ' ', '') || coalesce(j.model, '') || ' ' || j.device_type), " \
  "j.issue_description, j.status, j.priority, j.received_at "                             \
  "FROM jobs j JOIN customers c ON c.id = j.customer_id "

// Meant for statements that begin with ORVO_JOB_LIST_SELECT. It reads only the row it is given, by
// index, so a column inserted in the middle of the macro shifts the later ones into the wrong
// members.
JobListRow job_list_row_from_sql(sqlite::RowReader& row);

}  // namespace orvo::repositories::jobs

namespace orvo::decode {

// Each entry pairs the key used in the JSON with the member it fills. Renaming a member therefore
// leaves the JSON unchanged, while editing a key changes what the page must send.
template <>
struct RecordTraits<repositories::jobs::NewJobRequest> {
  using R = repositories::jobs::NewJobRequest;
  static constexpr std::string_view name = "NewJobRequest";
  static constexpr bool accepts_array = true;
  // Picks the last-value rule for a key that occurs twice in one object. NewPurchase picks
  // kRefused for the same case.
  static constexpr auto repeated = RepeatedField::kLastValue;
  // A member added to NewJobRequest needs an entry here as well, or it keeps its default whatever
  // the page sends. UpdateJobRequest gains the entry too, since its decoder reads the card through
  // these traits.
  static constexpr auto fields() {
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

// Only the types are described here; a status outside kJobStatuses is not caught by this table.
template <>
struct RecordTraits<repositories::jobs::UpdateJobStatusRequest> {
  using R = repositories::jobs::UpdateJobStatusRequest;
  static constexpr std::string_view name = "UpdateJobStatusRequest";
  static constexpr bool accepts_array = true;
  static constexpr auto repeated = RepeatedField::kLastValue;
  static constexpr auto fields() { return std::tuple{field("jobId", &R::job_id), field("status", &R::status)}; }
};

template <>
struct RecordTraits<repositories::jobs::WorkshopUpdateRequest> {
  using R = repositories::jobs::WorkshopUpdateRequest;
  static constexpr std::string_view name = "WorkshopUpdateRequest";
  static constexpr bool accepts_array = true;
  static constexpr auto repeated = RepeatedField::kLastValue;
  // The three numbers bind to plain integers, so the record cannot express that one was absent.
  // The four texts bind to optionals and can.
  static constexpr auto fields() {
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

template <>
struct RecordTraits<repositories::jobs::AddServiceNoteRequest> {
  using R = repositories::jobs::AddServiceNoteRequest;
  static constexpr std::string_view name = "AddServiceNoteRequest";
  static constexpr bool accepts_array = true;
  static constexpr auto repeated = RepeatedField::kLastValue;
  static constexpr auto fields() { return std::tuple{field("jobId", &R::job_id), field("body", &R::body)}; }
};

template <>
struct RecordTraits<repositories::jobs::UpdateServiceNoteRequest> {
  using R = repositories::jobs::UpdateServiceNoteRequest;
  static constexpr std::string_view name = "UpdateServiceNoteRequest";
  static constexpr bool accepts_array = true;
  static constexpr auto repeated = RepeatedField::kLastValue;
  // The order of the keys follows the order of the members, as in the other field lists of this
  // header.
  static constexpr auto fields() {
    return std::tuple{field("jobId", &R::job_id), field("noteId", &R::note_id), field("body", &R::body)};
  }
};

template <>
struct RecordTraits<repositories::jobs::NewOutsourceRecord> {
  using R = repositories::jobs::NewOutsourceRecord;
  static constexpr std::string_view name = "NewOutsourceRecord";
  static constexpr bool accepts_array = true;
  static constexpr auto repeated = RepeatedField::kLastValue;
  // Only returnedAt and notes bind to optional members; the other seven bind to plain ones.
  static constexpr auto fields() {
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

// Object form only: `jobId` is taken first, then the job card is read from the remaining keys.
template <>
struct Decoder<repositories::jobs::UpdateJobRequest> {
  // Returns either a complete request or the first error met, never a partly filled request.
  static Decoded<repositories::jobs::UpdateJobRequest> decode(const Json& value);
};

}  // namespace orvo::decode
