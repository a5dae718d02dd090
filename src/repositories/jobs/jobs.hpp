#pragma once

// Job cards: intake with numbering, edits, the status workflow with its history, warranty, workshop
// details, service notes, the recycle bin, outsourced work, search and the dashboard figures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.hpp"
#include "database/sqlite.hpp"
#include "repositories/jobs_placeholder.hpp"
#include "repositories/jobs_records.hpp"

namespace orvo::repositories::jobs {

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
