// Every api method against the command it must invoke and the argument keys it must send.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const sent = [];
globalThis.__ORVO_SHELL__ = {
  invoke: async (cmd, args) => {
    sent.push([cmd, args]);
    return null;
  },
};
const { api } = await import('../../../frontend/bridge/api.js');

// method, its parameters, the command, the arguments it must send for parameters p0, p1, ...
const table = [
  ['dataSafetyStatus', 0, 'data_safety_status', {}],
  ['dashboard', 0, 'dashboard_summary', {}],
  ['createJob', 1, 'create_job', { request: 'p0' }],
  ['searchJobs', 1, 'search_jobs', { term: 'p0' }],
  ['jobDetail', 1, 'get_job_detail', { jobId: 'p0' }],
  ['updateJobStatus', 1, 'update_job_status', { request: 'p0' }],
  ['addServiceNote', 1, 'add_service_note', { request: 'p0' }],
  ['updateServiceNote', 1, 'update_service_note', { request: 'p0' }],
  ['updateJob', 1, 'update_job', { request: 'p0' }],
  ['createCustomer', 1, 'create_customer', { request: 'p0' }],
  ['customers', 0, 'list_customers', {}],
  ['searchCustomers', 1, 'search_customers', { term: 'p0' }],
  ['settings', 0, 'get_settings', {}],
  ['saveSettings', 1, 'save_settings', { settings: 'p0' }],
  ['updateWorkshop', 1, 'update_workshop', { request: 'p0' }],
  ['recycleJob', 1, 'recycle_job', { jobId: 'p0' }],
  ['restoreJob', 1, 'restore_job', { jobId: 'p0' }],
  ['recycledJobs', 0, 'recycled_jobs', {}],
  ['report', 2, 'report_summary', { from: 'p0', to: 'p1' }],
  ['customerHistory', 1, 'customer_history', { customerId: 'p0' }],
  ['createInvoice', 1, 'create_invoice', { request: 'p0' }],
  ['updateInvoice', 2, 'update_invoice', { invoiceId: 'p0', request: 'p1' }],
  ['jobInvoice', 1, 'get_job_invoice', { jobId: 'p0' }],
  ['setInvoicePaymentStatus', 2, 'set_invoice_payment_status', { invoiceId: 'p0', status: 'p1' }],
  ['invoices', 0, 'list_invoices', {}],
  ['isRegistered', 0, 'is_registered', {}],
  ['setLoginPassword', 1, 'set_login_password', { password: 'p0' }],
  ['verifyLoginPassword', 1, 'verify_login_password', { password: 'p0' }],
  ['customerReport', 0, 'customer_report', {}],
  ['serviceReport', 3, 'service_report', { from: 'p0', to: 'p1', outsourcedOnly: 'p2' }],
  ['setJobOutsource', 4, 'set_job_outsource', { jobId: 'p0', outsourced: 'p1', vendor: 'p2', costMinor: 'p3' }],
  ['addOutsource', 1, 'add_outsource_record', { request: 'p0' }],
  ['updateOutsource', 2, 'update_outsource_record', { id: 'p0', request: 'p1' }],
  ['jobOutsource', 1, 'job_outsource_records', { jobId: 'p0' }],
  ['outsourceReport', 2, 'outsource_report', { from: 'p0', to: 'p1' }],
  ['outsourceAgencies', 0, 'outsource_agencies', {}],
  ['setOutsourcePayment', 2, 'set_outsource_payment', { id: 'p0', status: 'p1' }],
  ['openWhatsApp', 1, 'open_whatsapp', { url: 'p0' }],
  ['createWhatsAppPdf', 2, 'create_whatsapp_pdf', { filename: 'p0', html: 'p1' }],
  ['backupDatabase', 1, 'backup_database', { destinations: 'p0' }],
  ['restoreDatabase', 1, 'restore_database', { sourcePath: 'p0' }],
  ['clearBusinessData', 1, 'clear_business_data', { confirmation: 'p0' }],
  ['browseBackupFolder', 0, 'browse_backup_folder', {}],
  ['browseBackupFile', 0, 'browse_backup_file', {}],
  ['gstReport', 2, 'gst_report', { from: 'p0', to: 'p1' }],
  ['setJobWarranty', 2, 'set_job_warranty', { jobId: 'p0', warrantyDays: 'p1' }],
  ['exportCsv', 2, 'export_csv', { filename: 'p0', content: 'p1' }],
  ['createPurchase', 1, 'create_purchase', { request: 'p0' }],
  ['updatePurchase', 2, 'update_purchase', { purchaseId: 'p0', request: 'p1' }],
  ['purchases', 0, 'list_purchases', {}],
  ['stockItems', 0, 'list_stock_items', {}],
  ['itemMaster', 0, 'list_item_master', {}],
  ['saveItemMaster', 1, 'save_item_master', { request: 'p0' }],
  ['estimates', 0, 'list_estimates', {}],
  ['convertEstimate', 1, 'convert_estimate', { estimateId: 'p0' }],
];
// These add to what they are given: the owner account, the registration form's GST fields, the GST choice
// of an estimate (tested below).
const extended = ['registerOwner', 'createEstimate', 'updateEstimate'];

test('the api has one method per command of the back end: 58 in all', async () => {
  assert.deepEqual(Object.keys(api).sort(), [...table.map(([method]) => method), ...extended].sort());
  const invoked = new Set(table.map(([, , command]) => command));
  sent.length = 0;
  for (const method of extended) await api[method](...(method === 'updateEstimate' ? [1, {}] : [{}]));
  for (const [command] of sent) invoked.add(command);
  // The back end's own test checks its command table against the same list.
  const shared = JSON.parse(await readFile(new URL('../../command_table.json', import.meta.url), 'utf8'));
  assert.deepEqual([...invoked].sort(), Object.values(shared).flat().sort());
  assert.equal(invoked.size, 58);
});

test('each method invokes its command with the keys filled from its parameters in order', async () => {
  for (const [method, count, command, args] of table) {
    sent.length = 0;
    await api[method](...Array.from({ length: count }, (_, index) => `p${index}`));
    assert.deepEqual(sent, [[command, args]], method);
  }
});

test('without the GST fields or choice, GST counts as not ticked and the GST fields are left out', async () => {
  sent.length = 0;
  await api.registerOwner({ businessName: 'Sai', gstin: 'X', businessState: 'Kerala' });
  await api.createEstimate({ customerName: 'A' });
  await api.updateEstimate(3, { customerName: 'B', gstEnabled: true });
  await api.serviceReport('2024-01-01', '2024-01-31');
  assert.deepEqual(sent, [
    ['register_owner', { request: { businessName: 'Sai', username: 'owner', password: '', gstEnabled: false } }],
    ['create_estimate', { request: { customerName: 'A', gstEnabled: false } }],
    ['update_estimate', { estimateId: 3, request: { customerName: 'B', gstEnabled: true } }],
    ['service_report', { from: '2024-01-01', to: '2024-01-31', outsourcedOnly: false }],
  ]);
});

test("registerOwner sets the owner account over the caller's record and takes the GST fields that have text", async () => {
  const caller = {
    businessName: 'Sai',
    username: 'someone',
    password: 'secret',
    gstin: 'FROMCALLER',
    businessState: 'Goa',
  };
  const cases = [
    [
      { gstEnabled: true, gstin: '32ABCDE1234F1Z5', businessState: 'Kerala' },
      {
        businessName: 'Sai',
        username: 'owner',
        password: '',
        gstEnabled: true,
        gstin: '32ABCDE1234F1Z5',
        businessState: 'Kerala',
      },
    ],
    // Disabled fields are not provided; empty ones are left out like them.
    [{ gstEnabled: false }, { businessName: 'Sai', username: 'owner', password: '', gstEnabled: false }],
    [
      { gstEnabled: true, gstin: '', businessState: '' },
      { businessName: 'Sai', username: 'owner', password: '', gstEnabled: true },
    ],
    [{ gstEnabled: 'yes' }, { businessName: 'Sai', username: 'owner', password: '', gstEnabled: false }],
  ];
  for (const [fields, request] of cases) {
    sent.length = 0;
    await api.registerOwner(caller, fields);
    assert.deepEqual(sent, [['register_owner', { request }]], JSON.stringify(fields));
  }
});

test("an estimate keeps the caller's GST choice and counts a missing one as not ticked", async () => {
  sent.length = 0;
  await api.createEstimate({ customerName: 'A', gstEnabled: false });
  await api.createEstimate({ customerName: 'B', gstEnabled: true });
  await api.updateEstimate(4, { customerName: 'C', gstEnabled: null });
  await api.updateEstimate(5, { customerName: 'E', gstEnabled: true });
  await api.createEstimate({ customerName: 'F' });
  assert.deepEqual(sent, [
    ['create_estimate', { request: { customerName: 'A', gstEnabled: false } }],
    ['create_estimate', { request: { customerName: 'B', gstEnabled: true } }],
    ['update_estimate', { estimateId: 4, request: { customerName: 'C', gstEnabled: false } }],
    ['update_estimate', { estimateId: 5, request: { customerName: 'E', gstEnabled: true } }],
    ['create_estimate', { request: { customerName: 'F', gstEnabled: false } }],
  ]);
});
