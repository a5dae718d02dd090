// Editing a job card with its customer, and the workshop details.

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Changes a stored job through `update_job` and `update_workshop` and reads back what was altered
// and what was left alone. A card edit replaces the job's card fields and its customer's row
// together, so the refusal cases check that neither half survives when the other fails. Workshop
// details are a separate write that needs only an existing job and stores its values without
// trimming them.
class JobsEditTest : public JobsTest {
 protected:
  // Starts from the complete intake record, so a field not named in `changes` is sent with its
  // intake default, and an optional field that the default lacks is left out, which clears it.
  // `jobId` is set last and therefore overrides one given in `changes`.
  Json edit(std::int64_t job_id, const Json& changes = Json::object()) {
    Json request = intake(changes);
    request["jobId"] = job_id;
    return request;
  }
};

TEST_F(JobsEditTest, AnEditRewritesTheCardAndTheCustomerInPlace) {
  // The optional fields are filled first so that the edit below has something to clear.
  const auto id = take_in({{"email", "asha@example.com"},
                           {"address", "MG Road"},
                           {"brand", "HP"},
                           {"serialNumber", "S1"},
                           {"estimatedCostMinor", 5000}});
  const auto other_job = take_in({{"deviceType", "Phone"}});  // same customer
  // Status and warranty are set before the edit, since a fresh job's defaults could not show that
  // an edit leaves them alone.
  set_status(id, "ready");
  ok("set_job_warranty", {{"jobId", id}, {"warrantyDays", 30}});

  // The phone equals the stored one once its blanks are trimmed, so the customer stays the same.
  // Name, device type and issue are trimmed too, while `model` keeps its blanks and `priority` its
  // capitals.
  EXPECT_TRUE(ok("update_job", {{"request", edit(id, {{"customerName", " Asha Rao Kumar "},
                                                      {"phone", " 9876543210 "},
                                                      {"deviceType", " Desktop\t"},
                                                      {"issueDescription", " Fan noise "},
                                                      {"model", " Z "},
                                                      {"priority", "HIGH"},
                                                      {"addToInvoice", "Fan 1 x 450"}})}})
                  .is_null());
  const Json job = detail(id);
  EXPECT_EQ(job["customerName"], "Asha Rao Kumar");
  EXPECT_EQ(job["deviceType"], "Desktop");
  EXPECT_EQ(job["issueDescription"], "Fan noise");
  EXPECT_EQ(job["model"], " Z ");
  EXPECT_EQ(job["priority"], "HIGH");
  EXPECT_EQ(job["addToInvoice"], "Fan 1 x 450");
  // Left out: cleared, unlike at intake.
  EXPECT_TRUE(job["email"].is_null());
  EXPECT_TRUE(job["address"].is_null());
  EXPECT_TRUE(job["brand"].is_null());
  EXPECT_TRUE(job["serialNumber"].is_null());
  EXPECT_TRUE(job["estimatedCostMinor"].is_null());
  // Untouched by an edit.
  EXPECT_EQ(job["jobNumber"], "JOB-00001");
  EXPECT_EQ(job["status"], "ready");
  EXPECT_EQ(job["warrantyDays"], 30);
  // The customer row changed in place, so the other job shows it too.
  EXPECT_EQ(detail(other_job)["customerName"], "Asha Rao Kumar");
  // Still one row: the edit renamed the existing customer instead of adding another.
  EXPECT_EQ(scalar("SELECT count(*) FROM customers"), 1);
}

TEST_F(JobsEditTest, AnEditIsRefusedWholeOrStoredWhole) {
  const auto id = take_in();
  // This second customer owns phone 111, which the first job's edit tries to take further down.
  take_in({{"customerName", "Ravi"}, {"phone", "111"}});

  EXPECT_EQ(error("update_job", {{"request", edit(id, {{"customerName", " "}})}}),
            "Invalid request: Customer name is required");
  EXPECT_EQ(error("update_job", {{"request", edit(id, {{"issueDescription", ""}})}}),
            "Invalid request: Issue description is required");
  EXPECT_EQ(error("update_job", {{"request", edit(999)}}), "Invalid request: Job not found");

  // Another customer's phone breaks the unique phone.
  EXPECT_EQ(error("update_job", {{"request", edit(id, {{"phone", "111"}, {"model", "changed"}})}}),
            "Database error: UNIQUE constraint failed: customers.phone");
  // The job row failing after the customer row was written: the customer change is undone.
  exec("CREATE TRIGGER refuse_job_edit BEFORE UPDATE OF device_type ON jobs BEGIN SELECT RAISE(ABORT, 'no edit'); END");
  // The trigger fires only on an update that sets `device_type`, so the customer's rename gets
  // through and the job's update is what aborts.
  EXPECT_EQ(error("update_job", {{"request", edit(id, {{"customerName", "Renamed"}})}}), "Database error: no edit");

  // One look after all the refusals: the name shows that the rename was rolled back, and the null
  // model that the edit with the taken phone stored nothing of the job either.
  const Json job = detail(id);
  EXPECT_EQ(job["customerName"], "Asha Rao");
  EXPECT_EQ(job["phone"], "9876543210");
  EXPECT_TRUE(job["model"].is_null());
}

TEST_F(JobsEditTest, WorkshopDetailsAreStoredAsSentForAnExistingJob) {
  const auto id = take_in();
  // The job is delivered while its warranty is still 0 days, so the 5000 days sent next could show
  // up as an expiry if the workshop update computed one.
  ok("update_job_status", {{"request", {{"jobId", id}, {"status", "delivered"}}}});
  const Json workshop = {{"jobId", id},         {"diagnosis", " Board short "}, {"repairNotes", "Reflowed"},
                         {"technician", "Anu"}, {"labourChargeMinor", -100},    {"timeSpentMinutes", 95},
                         {"warrantyDays", 5000}};
  EXPECT_TRUE(ok("update_workshop", {{"request", workshop}}).is_null());
  // In SQLite `||` gives NULL as soon as one operand is NULL, so this match also proves that all
  // six columns are filled. The parts, which were not sent, are checked on their own.
  EXPECT_EQ(scalar("SELECT diagnosis || '|' || repair_notes || '|' || technician || '|' || "
                   "labour_charge_minor || '|' || time_spent_minutes || '|' || warranty_days FROM jobs"),
            " Board short |Reflowed|Anu|-100|95|5000");
  EXPECT_TRUE(job_column(id, "parts_used").is_null());
  // The expiry is not recomputed until the next delivery or warranty change.
  EXPECT_TRUE(detail(id)["warrantyExpiresAt"].is_null());

  Json unknown = workshop;
  unknown["jobId"] = 999;
  EXPECT_EQ(error("update_workshop", {{"request", unknown}}), "Invalid request: Job not found");
}

}  // namespace
}  // namespace orvo::testing
