// The service source dialog, as the reports open it from a row of the service report.
export { openServiceSourceDialog } from './open-service-source.js';
