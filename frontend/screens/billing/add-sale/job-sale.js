// The sale of a job, or the edit of its invoice when the job has one.

import { api } from '../../../bridge/api.js';
import { showNotice } from '../../../ui/notices.js';
import { showAddSale } from './sale-page.js';
import { errorText } from './sale-submit.js';

// job: a JobDetail.
export async function openAddSaleForJob(job) {
  if (!job.invoiceNumber) return showAddSale({ job });
  try {
    return await showAddSale({ job, invoice: await api.jobInvoice(job.id) });
  } catch (error) {
    showNotice(errorText(error), 'error');
  }
}
