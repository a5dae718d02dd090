/*
 * Turns the report rows into JSON objects, one overload for each row type. The key texts are what
 * readers of the reports depend on, so renaming a field in C++ need not change them. Amounts go
 * out as the same integers the queries gave, without formatting. In each overload the number
 * handed to the writer equals the count of add calls, and the two should be changed together.
 */
#include "repositories/reports.hpp"

namespace orvo::repositories::reports {

// The taxable amount already has the discount taken off by the query, so it must not be deducted
// again by a reader.
void to_json(Json& json, const GstReportRow& row) {
  json = JsonObjectWriter(8)
             .add("invoiceNumber", row.invoice_number)
             .add("issuedAt", row.issued_at)
             .add("customerName", row.customer_name)
             .add("customerGstin", row.customer_gstin)
             .add("taxableMinor", row.taxable_minor)
             .add("taxMinor", row.tax_minor)
             .add("totalMinor", row.total_minor)
             .add("paymentStatus", row.payment_status)
             .done();
}

// service_row gives a job without an invoice a total of 0 and no payment status, so the status,
// not the total, tells it from an invoice of 0.
void to_json(Json& json, const ServiceReportRow& row) {
  json = JsonObjectWriter(14)
             .add("jobId", row.job_id)
             .add("jobNumber", row.job_number)
             .add("receivedAt", row.received_at)
             .add("customerName", row.customer_name)
             .add("phone", row.phone)
             .add("device", row.device)
             .add("status", row.status)
             .add("technician", row.technician)
             .add("serviceSource", row.service_source)
             .add("outsourceVendor", row.outsource_vendor)
             .add("outsourceCostMinor", row.outsource_cost_minor)
             .add("invoiceTotalMinor", row.invoice_total_minor)
             .add("paymentStatus", row.payment_status)
             .add("internalServiceNotes", row.internal_service_notes)
             .done();
}

// Customers without jobs are listed too, with 0 visits and no last visit. The amount spent covers
// paid invoices only: one paid for 700 and one unpaid for 300 give 700.
void to_json(Json& json, const CustomerReportRow& row) {
  json = JsonObjectWriter(7)
             .add("id", row.id)
             .add("name", row.name)
             .add("phone", row.phone)
             .add("email", row.email)
             .add("visitCount", row.visit_count)
             .add("lastVisitAt", row.last_visit_at)
             .add("totalSpentMinor", row.total_spent_minor)
             .done();
}

// Used for the period list and the list of one job alike, so a key changed here changes both.
void to_json(Json& json, const OutsourceRecord& record) {
  json = JsonObjectWriter(13)
             .add("id", record.id)
             .add("jobId", record.job_id)
             .add("jobNumber", record.job_number)
             .add("customerName", record.customer_name)
             .add("agencyName", record.agency_name)
             .add("itemDescription", record.item_description)
             .add("workDetails", record.work_details)
             .add("sentAt", record.sent_at)
             .add("returnedAt", record.returned_at)
             .add("chargeMinor", record.charge_minor)
             .add("paymentStatus", record.payment_status)
             .add("paidAt", record.paid_at)
             .add("notes", record.notes)
             .done();
}

// A paid charge of 500 and an unpaid one of 300 give a total of 800, with 500 and 300 as its
// parts.
void to_json(Json& json, const OutsourceAgencySummary& summary) {
  json = JsonObjectWriter(6)
             .add("agencyName", summary.agency_name)
             .add("ticketCount", summary.ticket_count)
             .add("totalChargeMinor", summary.total_charge_minor)
             .add("paidMinor", summary.paid_minor)
             .add("unpaidMinor", summary.unpaid_minor)
             .add("lastSentAt", summary.last_sent_at)
             .done();
}

}  // namespace orvo::repositories::reports
