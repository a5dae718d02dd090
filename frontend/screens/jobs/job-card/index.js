import './job-card.css';
// The job's printouts, as the job screens open them.
export { renderA5JobCard } from './a5-job-card.js';
export { deliveryReportSheet, showDeliveryReport } from './delivery-report.js';
export { openJobCardPrint } from './open-job-card.js';
