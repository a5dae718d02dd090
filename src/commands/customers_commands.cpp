#include "commands/patterns.hpp"
#include "repositories/customers/customers.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::commands {

void register_customers_commands(CommandTable& table) {
  namespace customers = repositories::customers;
  add_write(table, "create_customer", &customers::create_customer, {"request"});
  add_read(table, "list_customers", &customers::list_customers);
  add_read(table, "search_customers", &customers::search_customers, {"term"});
  // A customer's history is made of its jobs, so the jobs area answers it.
  add_read(table, "customer_history", &repositories::jobs::customer_history, {"customerId"});
}

}  // namespace orvo::commands
