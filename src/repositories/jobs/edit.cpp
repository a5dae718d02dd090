/*
 * Changes existing jobs: the whole card with its customer, the warranty alone, or the workshop
 * details. The card edit checks its required texts first, then finds the job's customer and
 * updates both rows in one transaction, so neither is stored without the other. The other two are
 * single UPDATE statements, which need no explicit transaction and recognise an unknown job by
 * zero changed rows.
 */
#include "core/required_text.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {
namespace {

constexpr std::int64_t kMaxWarrantyDays = 3650;

// An edit sends the whole card, so a contact detail left out is cleared (unlike the intake).
constexpr std::string_view kUpdateCustomer =
    "UPDATE customers SET name = ?2, phone = ?3, email = ?4, address = ?5, updated_at = CURRENT_TIMESTAMP "
    "WHERE id = ?1";

constexpr std::string_view kUpdateJobCard =
    "UPDATE jobs SET device_type = ?2, brand = ?3, model = ?4, serial_number = ?5, issue_description = ?6, "
    "accessories = ?7, condition_notes = ?8, priority = ?9, estimated_cost_minor = ?10, promised_at = ?11, "
    "add_to_invoice = ?12, updated_at = CURRENT_TIMESTAMP WHERE id = ?1";

// The expiry counts from the delivery the status change stamped, not from the day the warranty is entered.
constexpr std::string_view kSetWarranty =
    "UPDATE jobs SET warranty_days = ?2, "
    "warranty_expires_at = CASE WHEN status = 'delivered' AND ?2 > 0 "
    "THEN date(coalesce(delivered_at, 'now'), '+' || ?2 || ' days') ELSE NULL END, "
    "updated_at = CURRENT_TIMESTAMP WHERE id = ?1";

// The expiry is left as it is until the next delivery or warranty change.
constexpr std::string_view kUpdateWorkshop =
    "UPDATE jobs SET diagnosis = ?2, repair_notes = ?3, parts_used = ?4, technician = ?5, "
    "labour_charge_minor = ?6, time_spent_minutes = ?7, warranty_days = ?8, updated_at = CURRENT_TIMESTAMP "
    "WHERE id = ?1";

}  // namespace

Result<void> update_job(sqlite::Connection& connection, const UpdateJobRequest& request) {
  const NewJobRequest& job = request.job;
  ORVO_TRY(name, require_text("Customer name", job.customer_name));
  ORVO_TRY(phone, require_text("Phone", job.phone));
  ORVO_TRY(device_type, require_text("Device type", job.device_type));
  ORVO_TRY(issue, require_text("Issue description", job.issue_description));

  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_TRY(customer_id, sqlite::query_optional(connection, "SELECT customer_id FROM jobs WHERE id = ?1",
                                               sqlite::first_i64, request.job_id));
  if (!customer_id) return invalid("Job not found");
  // The customer row may be shared by several jobs, so a new name or phone shows on each of them.
  // Phones are unique, as the upserts' ON CONFLICT(phone) requires, so taking another customer's
  // phone fails here, before the card is written or anything is committed.
  ORVO_CHECK(sqlite::execute(connection, kUpdateCustomer, *customer_id, name, phone, job.email, job.address));
  ORVO_CHECK(sqlite::execute(connection, kUpdateJobCard, request.job_id, device_type, job.brand, job.model,
                             job.serial_number, issue, job.accessories, job.condition_notes, job.priority,
                             job.estimated_cost_minor, job.promised_at, job.add_to_invoice));
  return transaction.commit();
}

// Accepts 0 to 3650 days, both included. A job delivered on 1 March with 30 days expires on 31
// March; without a delivery time the count starts from the current UTC date. With 0 days, or a
// status other than 'delivered', the expiry is stored as NULL.
Result<void> set_job_warranty(sqlite::Connection& connection, std::int64_t job_id, std::int64_t warranty_days) {
  if (warranty_days < 0 || warranty_days > kMaxWarrantyDays) return invalid("Warranty must be between 0 and 3650 days");
  ORVO_TRY(changed, sqlite::execute(connection, kSetWarranty, job_id, warranty_days));
  // SQLite counts a matched row as changed even when its values stay the same, so 0 means that no
  // job has this id, not that the warranty was already set.
  if (changed == 0) return invalid("Job not found");
  return {};
}

// Overwrites each workshop column with the request's value, so the caller must send back the
// values it wants to keep.
Result<void> update_workshop(sqlite::Connection& connection, const WorkshopUpdateRequest& request) {
  ORVO_TRY(changed, sqlite::execute(connection, kUpdateWorkshop, request.job_id, request.diagnosis,
                                    request.repair_notes, request.parts_used, request.technician,
                                    request.labour_charge_minor, request.time_spent_minutes, request.warranty_days));
  if (changed == 0) return invalid("Job not found");
  return {};
}

}  // namespace orvo::repositories::jobs
