/*
 * Keeps track of repair work handed to outside agencies, both as a mark on the job row and as
 * separate records with charge and payment state. Adding and editing a record pass through the
 * same check first, so both store trimmed texts and refuse the same input. Adding also marks the
 * job as outsourced in one transaction, while an edit or a payment change touches the record
 * alone. The payment time is derived inside the SQL from the status being written.
 */
#include "core/payment_status.hpp"
#include "core/text.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {
namespace {

// ?8 is used twice: it is stored as the status and also decides paid_at. With 'paid' the row gets
// the current UTC time; for any other status the CASE has no ELSE and yields NULL.
constexpr std::string_view kInsertRecord =
    "INSERT INTO outsource_records(job_id, agency_name, item_description, work_details, sent_at, returned_at, "
    "charge_minor, payment_status, paid_at, notes) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, CASE WHEN ?8 = 'paid' THEN CURRENT_TIMESTAMP END, ?9)";

// A record cannot move to another job: the job id only selects. A paid record keeps its first payment time.
constexpr std::string_view kUpdateRecord =
    "UPDATE outsource_records SET agency_name = ?3, item_description = ?4, work_details = ?5, sent_at = ?6, "
    "returned_at = ?7, charge_minor = ?8, payment_status = ?9, "
    "paid_at = CASE WHEN ?9 = 'paid' THEN coalesce(paid_at, CURRENT_TIMESTAMP) END, notes = ?10, "
    "updated_at = CURRENT_TIMESTAMP WHERE id = ?1 AND job_id = ?2";

// Moving a record to a status other than 'paid' also clears its payment time, as the CASE then
// yields NULL.
constexpr std::string_view kSetPayment =
    "UPDATE outsource_records SET payment_status = ?2, "
    "paid_at = CASE WHEN ?2 = 'paid' THEN CURRENT_TIMESTAMP END, updated_at = CURRENT_TIMESTAMP WHERE id = ?1";

// The trimmed forms of the three required texts, handed back so that callers store these and not
// the raw request fields.
struct CheckedTexts {
  std::string agency;
  std::string item;
  std::string work;
};

// Trimming comes before the emptiness test, so an agency of "   " is refused and " Fixit " is
// stored as "Fixit". The sent date is only tested for being blank, not for being a readable date,
// and callers store it as it was sent. A charge of 0 passes.
Result<CheckedTexts> check_record(const NewOutsourceRecord& record) {
  CheckedTexts texts{text::trimmed(record.agency_name), text::trimmed(record.item_description),
                     text::trimmed(record.work_details)};
  if (texts.agency.empty() || texts.item.empty() || texts.work.empty() || text::is_blank(record.sent_at))
    return invalid("Agency, item, work details and sent date are required");
  if (record.charge_minor < 0 || !is_payment_status(record.payment_status))
    return invalid("Invalid charge or payment status");
  return texts;
}

// The vendor and cost stay as they are; only the source changes.
Result<std::int64_t> mark_job_outsourced(sqlite::Connection& connection, std::int64_t job_id) {
  return sqlite::execute(connection,
                         "UPDATE jobs SET service_source = 'outsourced', updated_at = CURRENT_TIMESTAMP WHERE id = ?1",
                         job_id);
}

}  // namespace

// Vendor and cost are written whichever way the flag goes, so a caller switching a job back to
// in_house must pass the values it wants kept.
Result<void> set_job_outsource(sqlite::Connection& connection, std::int64_t job_id, bool outsourced,
                               const std::optional<std::string>& vendor, std::int64_t cost_minor) {
  if (cost_minor < 0) return invalid("Outsource cost cannot be negative");
  ORVO_TRY(changed, sqlite::execute(connection,
                                    "UPDATE jobs SET service_source = ?2, outsource_vendor = ?3, "
                                    "outsource_cost_minor = ?4, updated_at = CURRENT_TIMESTAMP WHERE id = ?1",
                                    job_id, outsourced ? "outsourced" : "in_house", vendor, cost_minor));
  // SQLite counts matched rows even when their values stay the same, so zero means that no job has
  // this id.
  if (changed == 0) return invalid("Job not found");
  return {};
}

Result<void> add_outsource_record(sqlite::Connection& connection, const NewOutsourceRecord& record) {
  ORVO_TRY(texts, check_record(record));
  // The record and the job's outsourced mark are stored together: a failed mark leaves no record behind.
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_CHECK(sqlite::execute(connection, kInsertRecord, record.job_id, texts.agency, texts.item, texts.work,
                             record.sent_at, record.returned_at, record.charge_minor, record.payment_status,
                             record.notes));
  ORVO_CHECK(mark_job_outsourced(connection, record.job_id));
  // The commit's own result is returned, so a failed commit reaches the caller as an error.
  return transaction.commit();
}

Result<void> update_outsource_record(sqlite::Connection& connection, std::int64_t id,
                                     const NewOutsourceRecord& record) {
  ORVO_TRY(texts, check_record(record));
  ORVO_TRY(changed, sqlite::execute(connection, kUpdateRecord, id, record.job_id, texts.agency, texts.item, texts.work,
                                    record.sent_at, record.returned_at, record.charge_minor, record.payment_status,
                                    record.notes));
  // Zero rows also covers a record that exists but belongs to a job other than record.job_id.
  if (changed == 0) return invalid("Outsourced work entry not found");
  return {};
}

Result<void> set_outsource_payment(sqlite::Connection& connection, std::int64_t id, const std::string& status) {
  if (!is_payment_status(status)) return invalid("Invalid payment status");
  ORVO_CHECK(sqlite::execute(connection, kSetPayment, id, status));
  return {};
}

}  // namespace orvo::repositories::jobs
