import { invoke } from './bridge.js';

// One method per back-end command; each resolves with the command's reply or rejects with its error text.
export const api = {
  dataSafetyStatus: () => invoke('data_safety_status'),
  dashboard: () => invoke('dashboard_summary'),
  createJob: (request) => invoke('create_job', { request }),
  searchJobs: (term) => invoke('search_jobs', { term }),
  jobDetail: (jobId) => invoke('get_job_detail', { jobId }),
  updateJobStatus: (request) => invoke('update_job_status', { request }),
  addServiceNote: (request) => invoke('add_service_note', { request }),
  updateServiceNote: (request) => invoke('update_service_note', { request }),
  updateJob: (request) => invoke('update_job', { request }),
  createCustomer: (request) => invoke('create_customer', { request }),
  customers: () => invoke('list_customers'),
  searchCustomers: (term) => invoke('search_customers', { term }),
  settings: () => invoke('get_settings'),
  saveSettings: (settings) => invoke('save_settings', { settings }),
  updateWorkshop: (request) => invoke('update_workshop', { request }),
  recycleJob: (jobId) => invoke('recycle_job', { jobId }),
  restoreJob: (jobId) => invoke('restore_job', { jobId }),
  recycledJobs: () => invoke('recycled_jobs'),
  report: (from, to) => invoke('report_summary', { from, to }),
  customerHistory: (customerId) => invoke('customer_history', { customerId }),
  createInvoice: (request) => invoke('create_invoice', { request }),
  updateInvoice: (invoiceId, request) => invoke('update_invoice', { invoiceId, request }),
  jobInvoice: (jobId) => invoke('get_job_invoice', { jobId }),
  setInvoicePaymentStatus: (invoiceId, status) => invoke('set_invoice_payment_status', { invoiceId, status }),
  invoices: () => invoke('list_invoices'),
  isRegistered: () => invoke('is_registered'),
  registerOwner: (request, gstFields) => invoke('register_owner', { request: registrationRequest(request, gstFields) }),
  setLoginPassword: (password) => invoke('set_login_password', { password }),
  verifyLoginPassword: (password) => invoke('verify_login_password', { password }),
  customerReport: () => invoke('customer_report'),
  serviceReport: (from, to, outsourcedOnly = false) => invoke('service_report', { from, to, outsourcedOnly }),
  setJobOutsource: (jobId, outsourced, vendor, costMinor) =>
    invoke('set_job_outsource', { jobId, outsourced, vendor, costMinor }),
  addOutsource: (request) => invoke('add_outsource_record', { request }),
  updateOutsource: (id, request) => invoke('update_outsource_record', { id, request }),
  jobOutsource: (jobId) => invoke('job_outsource_records', { jobId }),
  outsourceReport: (from, to) => invoke('outsource_report', { from, to }),
  outsourceAgencies: () => invoke('outsource_agencies'),
  setOutsourcePayment: (id, status) => invoke('set_outsource_payment', { id, status }),
  openWhatsApp: (url) => invoke('open_whatsapp', { url }),
  createWhatsAppPdf: (filename, html) => invoke('create_whatsapp_pdf', { filename, html }),
  backupDatabase: (destinations) => invoke('backup_database', { destinations }),
  restoreDatabase: (sourcePath) => invoke('restore_database', { sourcePath }),
  clearBusinessData: (confirmation) => invoke('clear_business_data', { confirmation }),
  browseBackupFolder: () => invoke('browse_backup_folder'),
  browseBackupFile: () => invoke('browse_backup_file'),
  gstReport: (from, to) => invoke('gst_report', { from, to }),
  setJobWarranty: (jobId, warrantyDays) => invoke('set_job_warranty', { jobId, warrantyDays }),
  exportCsv: (filename, content) => invoke('export_csv', { filename, content }),
  createPurchase: (request) => invoke('create_purchase', { request }),
  updatePurchase: (purchaseId, request) => invoke('update_purchase', { purchaseId, request }),
  purchases: () => invoke('list_purchases'),
  stockItems: () => invoke('list_stock_items'),
  itemMaster: () => invoke('list_item_master'),
  saveItemMaster: (request) => invoke('save_item_master', { request }),
  estimates: () => invoke('list_estimates'),
  createEstimate: (request) => invoke('create_estimate', { request: estimateRequest(request) }),
  updateEstimate: (estimateId, request) => invoke('update_estimate', { estimateId, request: estimateRequest(request) }),
  convertEstimate: (estimateId) => invoke('convert_estimate', { estimateId }),
};

// The owner account is always "owner" without a password; GST mode and the GST fields are the registration
// form's, given beside the caller's record (`gstFields`), each left out when it has no text.
function registrationRequest(request, gstFields = {}) {
  const registration = { ...request, username: 'owner', password: '', gstEnabled: gstFields.gstEnabled === true };
  for (const name of ['gstin', 'businessState']) {
    if (typeof gstFields[name] === 'string' && gstFields[name] !== '') registration[name] = gstFields[name];
    else delete registration[name];
  }
  return registration;
}

// An estimate without the GST choice is not for a GST tax invoice.
function estimateRequest(request) {
  return { ...request, gstEnabled: request?.gstEnabled ?? false };
}
