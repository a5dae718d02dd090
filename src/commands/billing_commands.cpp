/*
 * Ties the invoice and estimate commands to their repository functions, with changes going through
 * `add_write` for the save that follows a success and lookups through `add_read`.
 */
#include "commands/patterns.hpp"
#include "repositories/billing/billing.hpp"

namespace orvo::commands {

void register_billing_commands(CommandTable& table) {
  namespace invoices = repositories::invoices;
  namespace estimates = repositories::estimates;
  add_write(table, "create_invoice", &invoices::create_invoice, {"request"});
  // The keys follow the function's parameter order: the id comes first, then the request.
  add_write(table, "update_invoice", &invoices::update_invoice, {"invoiceId", "request"});
  add_read(table, "get_job_invoice", &invoices::get_job_invoice, {"jobId"});
  add_read(table, "list_invoices", &invoices::list_invoices);
  add_write(table, "set_invoice_payment_status", &invoices::set_invoice_payment_status, {"invoiceId", "status"});
  add_write(table, "create_estimate", &estimates::create_estimate, {"request"});
  add_write(table, "update_estimate", &estimates::update_estimate, {"estimateId", "request"});
  add_read(table, "list_estimates", &estimates::list_estimates);
  add_write(table, "convert_estimate", &estimates::convert_estimate, {"estimateId"});
}

}  // namespace orvo::commands
