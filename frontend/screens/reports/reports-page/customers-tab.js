import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { setMarkup } from '../../../ui/markup.js';
import { heading } from './report-controls.js';
import { customerReport } from './report-tables.js';

// Every customer at once: no period to choose.
export async function customersTab(host) {
  const tab = host.openTab('customers');
  setMarkup(
    host.controls,
    heading('Customer report', 'Visit frequency, last service date, phone details, and paid spend.'),
  );
  let customers;
  try {
    customers = await api.customerReport();
  } catch {
    return;
  }
  if (!tab.current()) return;
  host.drawTable(customerReport, customers);
  host.onClick((event) => host.exported(event, customerReport, () => customers));
  state.pageRefresher = () => customersTab(host);
}
