// Internal service notes and the recycle bin.

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Adds and edits service notes and moves jobs into and out of the recycle bin, reading the results
// back through the job detail, the bin's list and the search. Several expectations are about order
// in time, and commands within one test can share a second, so the tests rewrite timestamps with
// direct SQL wherever the order must be certain. Recycling only marks a job, which is why its
// notes, invoice and card can still be read afterwards.
class JobsNotesTest : public JobsTest {
 protected:
  void add_note(std::int64_t job_id, const std::string& body) {
    ok("add_service_note", {{"request", {{"jobId", job_id}, {"body", body}}}});
  }
  // Uses `call` rather than `ok` or `error` so that one helper serves both outcomes: null when the
  // edit is stored, the error text when it is refused.
  Json edit_note(std::int64_t job_id, std::int64_t note_id, const std::string& body) {
    return call("update_service_note", {{"request", {{"jobId", job_id}, {"noteId", note_id}, {"body", body}}}}).value;
  }
  std::vector<std::string> note_bodies(std::int64_t job_id) {
    std::vector<std::string> bodies;
    // The detail is kept in a named variable because the loop walks a reference into it; looping
    // over `detail(job_id)["notes"]` directly could leave that reference dangling.
    const Json job = detail(job_id);
    for (const auto& note : job["notes"]) bodies.push_back(note["body"].get<std::string>());
    return bodies;
  }
  std::vector<std::string> recycled() {
    std::vector<std::string> numbers;
    const Json rows = ok("recycled_jobs");
    for (const auto& row : rows) numbers.push_back(row["jobNumber"].get<std::string>());
    return numbers;
  }
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(JobsNotesTest, NotesAreStoredTrimmedNewestFirst) {
  const auto id = take_in();
  add_note(id, "  first\n");
  add_note(id, "second");  // within the same second: the later one comes first
  add_note(id, "third");
  exec("UPDATE service_notes SET created_at = '2001-01-01 00:00:00' WHERE body = 'third'");
  // Time decides before the order of adding: "third" was added last, yet with its 2001 time it
  // comes last.
  EXPECT_THAT(note_bodies(id), ElementsAre("second", "first", "third"));
  const Json note = detail(id)["notes"][0];
  EXPECT_EQ(note.size(), 3u);
  EXPECT_TRUE(note["id"].is_number_integer());
  EXPECT_TRUE(note["createdAt"].is_string());

  EXPECT_EQ(error("add_service_note", {{"request", {{"jobId", id}, {"body", " \t\u00a0"}}}}),
            "Invalid request: Service note is required");
  // A missing job is caught by the foreign key, so the text is a database error and not "Job not
  // found".
  EXPECT_EQ(error("add_service_note", {{"request", {{"jobId", 999}, {"body", "x"}}}}),
            "Database error: FOREIGN KEY constraint failed");
  ok("recycle_job", {{"jobId", id}});
  // A job in the bin still accepts notes.
  add_note(id, "after recycling");
  EXPECT_EQ(note_bodies(id).front(), "after recycling");
}

TEST_F(JobsNotesTest, AnEditedNoteKeepsItsTimeAndPlaceAndBelongsToItsJob) {
  const auto id = take_in();
  const auto other = take_in({{"phone", "2"}});
  add_note(id, "old");
  add_note(id, "newer");
  exec("UPDATE service_notes SET created_at = '2001-01-01 00:00:00' WHERE body = 'old'");
  // The id is looked up by the old body, so this has to come before the edit that changes it.
  const auto note_id = scalar("SELECT id FROM service_notes WHERE body = 'old'").get<std::int64_t>();

  EXPECT_TRUE(edit_note(id, note_id, "  corrected ").is_null());
  EXPECT_THAT(note_bodies(id), ElementsAre("newer", "corrected"));
  EXPECT_EQ(scalar("SELECT created_at FROM service_notes WHERE id = " + std::to_string(note_id)),
            "2001-01-01 00:00:00");

  // A note is found by its own id together with its job's id, so an existing note addressed
  // through another job counts as not found.
  EXPECT_EQ(edit_note(other, note_id, "moved"), "Invalid request: Service note was not found");
  EXPECT_EQ(edit_note(id, 999, "x"), "Invalid request: Service note was not found");
  EXPECT_EQ(edit_note(id, note_id, "   "), "Invalid request: Service note is required");
  EXPECT_THAT(note_bodies(id), ElementsAre("newer", "corrected"));
}

TEST_F(JobsNotesTest, TheRecycleBinHidesAJobWithoutLosingAnythingOfIt) {
  const auto a = take_in({{"customerName", "Asha"}});
  const auto b = take_in({{"customerName", "Bala"}, {"phone", "2"}});
  // `addToInvoice` is set by an edit because an intake does not store it.
  ok("update_job", {{"request", intake({{"jobId", a}, {"customerName", "Asha"}, {"addToInvoice", "Screen guard"}})}});
  add_note(a, "kept");
  invoice(a, 1200, "paid");

  ok("recycle_job", {{"jobId", a}});
  exec("UPDATE jobs SET deleted_at = datetime('now', '-2 minutes') WHERE id = " + std::to_string(a));
  ok("recycle_job", {{"jobId", b}});
  // The first job was moved back two minutes and the second recycled just now, so the newest
  // removal leads.
  EXPECT_THAT(recycled(), ElementsAre("JOB-00002", "JOB-00001"));
  EXPECT_THAT(ok("search_jobs", {{"term", "Asha"}}), IsEmpty());

  // Recycling again stamps the job anew.
  exec("UPDATE jobs SET deleted_at = datetime('now', '-1 minutes') WHERE id = " + std::to_string(b));
  ok("recycle_job", {{"jobId", a}});
  // The second job now lies one minute back. Had the first kept its old stamp of two minutes, it
  // would still come last; leading the list proves it got a new one.
  EXPECT_THAT(recycled(), ElementsAre("JOB-00001", "JOB-00002"));

  // Read while the job is still in the bin, so the detail does not depend on the job being live.
  const Json job = detail(a);
  EXPECT_EQ(job["addToInvoice"], "Screen guard");
  EXPECT_EQ(job["notes"][0]["body"], "kept");
  EXPECT_EQ(job["invoiceNumber"], "INV-" + std::to_string(a));

  ok("restore_job", {{"jobId", a}});
  ok("restore_job", {{"jobId", a}});  // restoring a live job changes nothing
  EXPECT_THAT(recycled(), ElementsAre("JOB-00002"));
  EXPECT_EQ(ok("search_jobs", {{"term", "Asha"}}).size(), 1u);

  // An id without a job changes nothing and still succeeds.
  EXPECT_TRUE(ok("recycle_job", {{"jobId", 999}}).is_null());
  EXPECT_TRUE(ok("restore_job", {{"jobId", 999}}).is_null());
}

}  // namespace
}  // namespace orvo::testing
