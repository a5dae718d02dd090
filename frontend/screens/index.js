// Every screen of the page. Each module declares its screen to the frame when it is imported; a new screen
// is one line here and its own folder.
import './jobs/dashboard/screen.js';
import './jobs/new-job/screen.js';
import './jobs/customers/screen.js';
import './billing/add-sale/screen.js';
import './billing/invoice/screen.js';
import './billing/invoices-page/screen.js';
import './billing/estimates/screen.js';
import './stock/item-suggestions/index.js';
import './stock/items/screen.js';
import './stock/purchases/screen.js';
import './reports/reports-page/screen.js';
import './jobs/service-source/screen.js';
import './jobs/search/screen.js';
import './settings/settings-page/screen.js';
import './settings/profile/screen.js';
import './jobs/job-detail/screen.js';
import './account/login/screen.js';
import './account/registration/screen.js';
import './data-safety/warning-bar/screen.js';
import './data-safety/backup/screen.js';
