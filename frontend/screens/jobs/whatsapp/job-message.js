// The customer's status update sent over WhatsApp, as the dialog first fills it in.

const deviceText = (job) => [job.brand, job.model, job.deviceType].filter((part) => part).join(' ');

export function jobUpdateMessage(job, settings) {
  return [
    `Hello ${job.customerName ?? ''},`,
    '',
    `Update from ${settings.business_name || 'Orvo Service Centre'}`,
    `Job: ${job.jobNumber ?? ''}`,
    `Device: ${deviceText(job)}`,
    `Status: ${String(job.status ?? '').replaceAll('_', ' ')}`,
    '',
    settings.service_disclaimer || 'Please retain your job number for future reference.',
    '',
    'Please contact us if you need any assistance. Thank you.',
  ].join('\n');
}

// The PDF's name: the back end turns it into a safe file name.
export const jobCardFileName = (job) => `${job.jobNumber}-Job-Card`;
