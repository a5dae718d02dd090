#include "repositories/reports.hpp"

#include <utility>

namespace orvo::repositories::reports {
namespace {

// Builds a reply object member by member in key order, with one allocation for the members: the
// initializer-list form copies every value once more and the keyed insert searches the keys already
// there, which shows at a year of rows.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::size_t size) { members_.reserve(size); }

  template <class T>
  ObjectWriter& add(const char* key, const T& value) {
    members_.emplace_back(key, Json(value));
    return *this;
  }
  template <class T>
  ObjectWriter& add(const char* key, const std::optional<T>& value) {
    members_.emplace_back(key, value ? Json(*value) : Json(nullptr));
    return *this;
  }

  Json done() { return Json(std::move(members_)); }

 private:
  Json::object_t members_;
};

}  // namespace

void to_json(Json& json, const GstReportRow& row) {
  json = ObjectWriter(8)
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

void to_json(Json& json, const ServiceReportRow& row) {
  json = ObjectWriter(14)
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

void to_json(Json& json, const CustomerReportRow& row) {
  json = ObjectWriter(7)
             .add("id", row.id)
             .add("name", row.name)
             .add("phone", row.phone)
             .add("email", row.email)
             .add("visitCount", row.visit_count)
             .add("lastVisitAt", row.last_visit_at)
             .add("totalSpentMinor", row.total_spent_minor)
             .done();
}

void to_json(Json& json, const OutsourceRecord& record) {
  json = ObjectWriter(13)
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

void to_json(Json& json, const OutsourceAgencySummary& summary) {
  json = ObjectWriter(6)
             .add("agencyName", summary.agency_name)
             .add("ticketCount", summary.ticket_count)
             .add("totalChargeMinor", summary.total_charge_minor)
             .add("paidMinor", summary.paid_minor)
             .add("unpaidMinor", summary.unpaid_minor)
             .add("lastSentAt", summary.last_sent_at)
             .done();
}

}  // namespace orvo::repositories::reports
