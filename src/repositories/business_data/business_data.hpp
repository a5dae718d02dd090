#pragma once

// What the desktop's commands ask of the database: clearing the business data.

#include "core/app_error.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::business_data {

// Empties every business table (jobs and what hangs off them, customers, invoices, estimates, purchases and
// the item master) and restarts the job, invoice and estimate numbers at 1, all or nothing. The business
// profile, every other setting and the owner account stay.
Result<void> clear_business_data(sqlite::Connection& connection);

}  // namespace orvo::repositories::business_data
