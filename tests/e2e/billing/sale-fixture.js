// The sale screen's entry points, on the running page, for tests that open it the way other screens do.

import '../../../frontend/screens/index.js';
import {
  openAddSaleForJob,
  openOutsourceInvoiceReview,
} from '../../../frontend/screens/billing/add-sale/open-add-sale.js';
import { state } from '../../../frontend/app/state.js';

window.saleScreen = { openAddSaleForJob, openOutsourceInvoiceReview, refresh: () => state.pageRefresher?.() };
