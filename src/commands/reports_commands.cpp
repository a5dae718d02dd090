/*
 * Binds the report queries to their command names. All are reads, so they run on a connection that
 * refuses writes and trigger no save.
 */
#include "commands/patterns.hpp"
#include "repositories/reports/reports.hpp"

namespace orvo::commands {

void register_reports_commands(CommandTable& table) {
  namespace reports = repositories::reports;
  // Both keys are matched by position, so "from" has to stay ahead of "to" as in the operation's
  // parameters.
  add_read(table, "gst_report", &reports::gst_report, {"from", "to"});
  add_read(table, "service_report", &reports::service_report, {"from", "to", "outsourcedOnly"});
  add_read(table, "customer_report", &reports::customer_report);
  add_read(table, "outsource_report", &reports::outsource_report, {"from", "to"});
  add_read(table, "job_outsource_records", &reports::job_outsource_records, {"jobId"});
  add_read(table, "outsource_agencies", &reports::outsource_agencies);
}

}  // namespace orvo::commands
