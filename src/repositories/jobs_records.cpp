/*
 * Turns job records into the JSON sent to the page, builds list rows from query results and
 * decodes the one request that wraps another. The to_json overloads work together by type: a
 * JobDetail writes its notes through the ServiceNote overload, and a DashboardSummary writes its
 * recent jobs through the JobListRow one. Rows are read strictly by column position, so
 * job_list_row_from_sql depends on the column order of ORVO_JOB_LIST_SELECT.
 */
#include "repositories/jobs_records.hpp"

#include <algorithm>

namespace orvo::repositories::jobs {

// The match is exact, so "ready" passes while "Ready", "ready " and the empty string are refused.
bool is_job_status(std::string_view status) {
  return std::find(kJobStatuses.begin(), kJobStatuses.end(), status) != kJobStatuses.end();
}

void to_json(Json& json, const JobListRow& row) {
  json = Json{{"id", row.id},         {"jobNumber", row.job_number}, {"customerName", row.customer_name},
              {"phone", row.phone},   {"device", row.device},        {"issueDescription", row.issue_description},
              {"status", row.status}, {"priority", row.priority},    {"receivedAt", row.received_at}};
}

void to_json(Json& json, const ServiceNote& note) {
  json = Json{{"id", note.id}, {"body", note.body}, {"createdAt", note.created_at}};
}

// Members held as std::optional go through optional_json; the others are handed over as they are.
// A new optional member needs the same wrapping to be written like its neighbours.
void to_json(Json& json, const JobDetail& detail) {
  json = Json{{"id", detail.id},
              {"jobNumber", detail.job_number},
              {"customerName", detail.customer_name},
              {"phone", detail.phone},
              {"email", optional_json(detail.email)},
              {"address", optional_json(detail.address)},
              {"deviceType", detail.device_type},
              {"brand", optional_json(detail.brand)},
              {"model", optional_json(detail.model)},
              {"serialNumber", optional_json(detail.serial_number)},
              {"issueDescription", detail.issue_description},
              {"accessories", optional_json(detail.accessories)},
              {"conditionNotes", optional_json(detail.condition_notes)},
              {"status", detail.status},
              {"priority", detail.priority},
              {"estimatedCostMinor", optional_json(detail.estimated_cost_minor)},
              {"receivedAt", detail.received_at},
              {"promisedAt", optional_json(detail.promised_at)},
              {"notes", detail.notes},
              {"invoiceNumber", optional_json(detail.invoice_number)},
              {"warrantyDays", detail.warranty_days},
              {"warrantyExpiresAt", optional_json(detail.warranty_expires_at)},
              {"addToInvoice", optional_json(detail.add_to_invoice)}};
}

void to_json(Json& json, const CreatedJob& created) {
  json = Json{{"id", created.id}, {"jobNumber", created.job_number}};
}

// The recent jobs carry the same nine keys as a search result, because both use the JobListRow
// overload. A key changed there changes the dashboard too.
void to_json(Json& json, const DashboardSummary& summary) {
  json = Json{{"totalOpenJobs", summary.total_open_jobs},
              {"receivedToday", summary.received_today},
              {"readyForCollection", summary.ready_for_collection},
              {"totalCustomers", summary.total_customers},
              {"deliveredToday", summary.delivered_today},
              {"revenueTodayMinor", summary.revenue_today_minor},
              {"revenueMonthMinor", summary.revenue_month_minor},
              {"warrantyJobs", summary.warranty_jobs},
              {"recentJobs", summary.recent_jobs}};
}

void to_json(Json& json, const ReportSummary& summary) {
  json = Json{{"jobsReceived", summary.jobs_received},
              {"delivered", summary.delivered},
              {"pending", summary.pending},
              {"revenueMinor", summary.revenue_minor},
              {"warrantyJobs", summary.warranty_jobs}};
}

// The braces fill the members in declaration order, so the struct, the select list and these
// indices must change together. Columns 1 to 8 are all text, so two swapped ones would still
// compile and would silently show one field's value under another's name.
JobListRow job_list_row_from_sql(sqlite::RowReader& row) {
  return JobListRow{row.i64(0),  row.text(1), row.text(2), row.text(3), row.text(4),
                    row.text(5), row.text(6), row.text(7), row.text(8)};
}

}  // namespace orvo::repositories::jobs

namespace orvo::decode {

// Reads the same object twice, once for the id and once for the job card. Errors follow that
// order: with both a bad `jobId` and a bad card, only the `jobId` error is returned.
Decoded<repositories::jobs::UpdateJobRequest> Decoder<repositories::jobs::UpdateJobRequest>::decode(const Json& value) {
  // An array is turned away here even though the traits of NewJobRequest set accepts_array, since
  // `jobId` can only be found by its key.
  if (!value.is_object()) return std::unexpected(invalid_type(value, "struct UpdateJobRequest"));
  repositories::jobs::UpdateJobRequest request;
  // A null pointer means that the key is absent. A key that is present with the wrong type gets
  // past this test and fails in the integer decoder instead.
  const Json* job_id = decode::member(value, "jobId");
  if (!job_id) return std::unexpected(std::string("missing field `jobId`"));
  auto id = Decoder<std::int64_t>::decode(*job_id);
  if (!id) return std::unexpected(std::move(id).error());
  request.job_id = *id;
  // `jobId` names no field of the job card, so it is passed over like any other stray key.
  auto job = Decoder<repositories::jobs::NewJobRequest>::decode(value);
  if (!job) return std::unexpected(std::move(job).error());
  // The card is moved out of the decoded result, which is not used again, so its strings are not
  // copied.
  request.job = std::move(*job);
  return request;
}

}  // namespace orvo::decode
