#pragma once

// A database with job cards taken in through the real commands, and short ways to look at what was stored.

#include <gmock/gmock.h>

#include <cstdint>
#include <string>

#include "test_support.hpp"

namespace orvo::testing {

class JobsTest : public BackendTest {
 protected:
  // The page's intake request with every required key; `changes` replaces or adds keys.
  static Json intake(const Json& changes = Json::object()) {
    Json request = {{"customerName", "Asha Rao"},
                    {"phone", "9876543210"},
                    {"deviceType", "Laptop"},
                    {"issueDescription", "Does not power on"},
                    {"priority", "normal"}};
    for (const auto& [key, value] : changes.items()) request[key] = value;
    return request;
  }

  std::int64_t take_in(const Json& changes = Json::object()) {
    return ok("create_job", {{"request", intake(changes)}})["id"].get<std::int64_t>();
  }

  Json detail(std::int64_t job_id) { return ok("get_job_detail", {{"jobId", job_id}}); }

  void set_status(std::int64_t job_id, const std::string& status) {
    ok("update_job_status", {{"request", {{"jobId", job_id}, {"status", status}}}});
  }

  // Runs a statement on the working database outside the commands (to place a job in time, say).
  void exec(const std::string& sql) {
    auto connection = raw_db();
    auto done = connection.execute_batch(sql.c_str());
    ASSERT_TRUE(done) << done.error().display();
  }

  // A paid or unpaid invoice on a job, as billing would store it.
  void invoice(std::int64_t job_id, std::int64_t total_minor, const std::string& status,
               const std::string& issued_at_sql = "CURRENT_TIMESTAMP") {
    exec("INSERT INTO invoices(invoice_number, job_id, total_minor, payment_status, issued_at) VALUES('INV-" +
         std::to_string(job_id) + "', " + std::to_string(job_id) + ", " + std::to_string(total_minor) + ", '" + status +
         "', " + issued_at_sql + ")");
  }

  Json job_column(std::int64_t job_id, const std::string& column) {
    return scalar("SELECT " + column + " FROM jobs WHERE id = " + std::to_string(job_id));
  }
};

}  // namespace orvo::testing
