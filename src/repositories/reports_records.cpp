#include "repositories/reports.hpp"

namespace orvo::repositories::reports {
namespace {

template <class T>
Json optional_json(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

void to_json(Json& json, const GstReportRow& row) {
  json = Json{{"invoiceNumber", row.invoice_number},
              {"issuedAt", row.issued_at},
              {"customerName", row.customer_name},
              {"customerGstin", optional_json(row.customer_gstin)},
              {"taxableMinor", row.taxable_minor},
              {"taxMinor", row.tax_minor},
              {"totalMinor", row.total_minor},
              {"paymentStatus", row.payment_status}};
}

void to_json(Json& json, const ServiceReportRow& row) {
  json = Json{{"jobId", row.job_id},
              {"jobNumber", row.job_number},
              {"receivedAt", row.received_at},
              {"customerName", row.customer_name},
              {"phone", row.phone},
              {"device", row.device},
              {"status", row.status},
              {"technician", optional_json(row.technician)},
              {"serviceSource", row.service_source},
              {"outsourceVendor", optional_json(row.outsource_vendor)},
              {"outsourceCostMinor", row.outsource_cost_minor},
              {"invoiceTotalMinor", row.invoice_total_minor},
              {"paymentStatus", optional_json(row.payment_status)},
              {"internalServiceNotes", optional_json(row.internal_service_notes)}};
}

void to_json(Json& json, const CustomerReportRow& row) {
  json = Json{{"id", row.id},
              {"name", row.name},
              {"phone", row.phone},
              {"email", optional_json(row.email)},
              {"visitCount", row.visit_count},
              {"lastVisitAt", optional_json(row.last_visit_at)},
              {"totalSpentMinor", row.total_spent_minor}};
}

void to_json(Json& json, const OutsourceRecord& record) {
  json = Json{{"id", record.id},
              {"jobId", record.job_id},
              {"jobNumber", record.job_number},
              {"customerName", record.customer_name},
              {"agencyName", record.agency_name},
              {"itemDescription", record.item_description},
              {"workDetails", record.work_details},
              {"sentAt", record.sent_at},
              {"returnedAt", optional_json(record.returned_at)},
              {"chargeMinor", record.charge_minor},
              {"paymentStatus", record.payment_status},
              {"paidAt", optional_json(record.paid_at)},
              {"notes", optional_json(record.notes)}};
}

void to_json(Json& json, const OutsourceAgencySummary& summary) {
  json = Json{{"agencyName", summary.agency_name},
              {"ticketCount", summary.ticket_count},
              {"totalChargeMinor", summary.total_charge_minor},
              {"paidMinor", summary.paid_minor},
              {"unpaidMinor", summary.unpaid_minor},
              {"lastSentAt", optional_json(summary.last_sent_at)}};
}

}  // namespace orvo::repositories::reports
