import { api } from '../bridge/api.js';
import { watchCommands } from '../bridge/bridge.js';

// The stock lists a screen and its item suggestions read, loaded once per visit of a page and shared by
// every reader on it. At the large shop each is megabytes; loading them again for every new row froze the
// window. A held list is dropped when a command that may change it is sent and again when it settles (a
// read sent before it may answer with the list as it was), and when another page is opened.

const loaders = {
  purchases: () => api.purchases(),
  stockItems: () => api.stockItems(),
  itemMaster: () => api.itemMaster(),
};

// The commands that change no purchase, stock or item master record: every list_, get_ and search_ and the
// others of the kinds read, direct, dialog and backup in the back end's table (a test holds this list to the
// table the build writes), and the shell's own. Any other command, a new one too, drops the lists.
const reads = new Set([
  'data_safety_status',
  'dashboard_summary',
  'recycled_jobs',
  'report_summary',
  'customer_history',
  'is_registered',
  'verify_login_password',
  'customer_report',
  'service_report',
  'job_outsource_records',
  'outsource_report',
  'outsource_agencies',
  'gst_report',
  'export_csv',
  'open_whatsapp',
  'create_whatsapp_pdf',
  'backup_database',
  'browse_backup_folder',
  'browse_backup_file',
  'plugin:event|listen',
  'plugin:event|unlisten',
]);

export const mayChangeLists = (command) => !reads.has(command) && !/^(list|get|search)_/.test(command);

let held = new Map();

// The list's promise: the one already held on this visit, or a new load. A failed load is not kept, so the
// next reader tries again.
export function heldList(name) {
  const lists = held;
  let list = lists.get(name);
  if (!list) {
    list = loaders[name]();
    lists.set(name, list);
    list.catch(() => {
      if (lists.get(name) === list) lists.delete(name);
    });
  }
  return list;
}

export function forgetHeldLists() {
  held = new Map();
}

watchCommands((command) => {
  if (mayChangeLists(command)) forgetHeldLists();
});
