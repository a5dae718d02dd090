/*
 * Binds the job, service note and outsourcing operations of the jobs repository to the names and
 * argument keys the page uses. Reads run on a connection that refuses writes; writes are followed
 * by a data-safety save once the operation succeeds. Arguments are decoded before a connection is
 * opened, so a malformed request never reaches the database.
 */
#include "commands/patterns.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::commands {

void register_jobs_commands(CommandTable& table) {
  namespace jobs = repositories::jobs;
  // A single "request" key carries the whole record, decoded into the type of the operation's
  // parameter.
  add_write(table, "create_job", &jobs::create_job, {"request"});
  add_write(table, "update_job", &jobs::update_job, {"request"});
  add_write(table, "update_job_status", &jobs::update_job_status, {"request"});
  add_write(table, "update_workshop", &jobs::update_workshop, {"request"});
  // Keys are matched to the operation's parameters by position, not by name, so their order must
  // follow its signature. Too many keys do not compile, but swapped keys do.
  add_write(table, "set_job_warranty", &jobs::set_job_warranty, {"jobId", "warrantyDays"});
  add_read(table, "search_jobs", &jobs::search_jobs, {"term"});
  add_read(table, "get_job_detail", &jobs::job_detail, {"jobId"});
  add_write(table, "add_service_note", &jobs::add_service_note, {"request"});
  add_write(table, "update_service_note", &jobs::update_service_note, {"request"});
  add_write(table, "recycle_job", &jobs::recycle_job, {"jobId"});
  add_write(table, "restore_job", &jobs::restore_job, {"jobId"});
  add_read(table, "recycled_jobs", &jobs::recycled_jobs);
  add_read(table, "dashboard_summary", &jobs::dashboard_summary);
  add_read(table, "report_summary", &jobs::report_summary, {"from", "to"});

  // With several loose arguments, a missing key is accepted only where the parameter is optional;
  // otherwise the command answers with an error naming the key.
  add_write(table, "set_job_outsource", &jobs::set_job_outsource, {"jobId", "outsourced", "vendor", "costMinor"});
  add_write(table, "add_outsource_record", &jobs::add_outsource_record, {"request"});
  add_write(table, "update_outsource_record", &jobs::update_outsource_record, {"id", "request"});
  add_write(table, "set_outsource_payment", &jobs::set_outsource_payment, {"id", "status"});
}

}  // namespace orvo::commands
