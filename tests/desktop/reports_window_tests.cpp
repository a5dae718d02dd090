// The Reports page in the desktop web view through the real bridge: every tab drawn from a seeded shop, and
// one CSV saved through the save window, answered by a stand-in zenity; each tab is kept as a picture.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

// The fixture seeds one job and one outsourced repair through the bridge, then puts a scripted
// zenity first on PATH, all before the page opens. The test walks a single page through the
// reports in a fixed order: customers and their export, three tabs filtered by date, and last the
// purchase register, which is reached from the GST tab the loop leaves open. Each step clicks and
// then waits for the element it needs, since the page draws its reports asynchronously.
class ReportsWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    const Json job = ok("create_job", {{"request",
                                        {{"customerName", "Anita Rao"},
                                         {"phone", "9876500000"},
                                         {"deviceType", "Laptop"},
                                         {"issueDescription", "No power"},
                                         {"priority", "normal"}}}});
    // The record refers to the job by the id `create_job` returned, so the job has to come first.
    // Its sent date lies inside the period the test later enters.
    ok("add_outsource_record", {{"request",
                                 {{"jobId", job["id"]},
                                  {"agencyName", "Chip Lab"},
                                  {"itemDescription", "Motherboard"},
                                  {"workDetails", "Chip-level repair"},
                                  {"sentAt", "2024-03-10"},
                                  {"chargeMinor", 150000},
                                  {"paymentStatus", "unpaid"}}}});
    // The save window answers with a file in the test's folder.
    const auto bin = temp.path() / "bin";
    std::filesystem::create_directories(bin);
    csv = temp.path() / "customers.csv";
    // The script ignores its arguments and prints the path with a line break, as zenity does for a
    // chosen file. The temporary stream closes at the end of the statement, so the script is
    // complete before anything can run it.
    std::ofstream(bin / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << csv.string() << "'\n";
    // Without the execute bit a PATH lookup would pass over the script.
    std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
    // The folder goes in front so that it wins over an installed zenity, and the rest of PATH
    // stays for other commands.
    setenv("PATH", (bin.string() + ":" + getenv("PATH")).c_str(), 1);

    open_page();
  }

  std::filesystem::path csv;
};

TEST_F(ReportsWindow, EachTabDrawsItsReportAndTheCustomerReportIsSavedAsCsv) {
  const Json customers = script(R"(
    await until(() => document.querySelector('[data-page="reports"]'), 'the frame');
    document.querySelector('[data-page="reports"]').click();
    await until(() => document.querySelector('#report-table tbody td'), 'the customer report');
    return [...document.querySelectorAll('#report-table tbody td')].map((cell) => cell.textContent);
  )");
  // One customer gives one row of five cells, though the CSV has six columns; a second customer
  // would make ten.
  ASSERT_EQ(customers.size(), 5u);
  EXPECT_EQ(customers[0], "Anita Rao");
  keep_picture("reports-customers-desktop");

  const Json notice = script(R"(
    document.getElementById('export-report').click();
    await until(() => document.querySelector('#notice span'), 'the notice');
    return document.querySelector('#notice').textContent;
  )");
  // The path in the notice shows that the scripted answer travelled back to the page.
  EXPECT_EQ(notice, "CSV saved: " + csv.string());
  // Binary mode keeps the byte order mark and the CRLF line ends as they were written, since both
  // are compared.
  std::ifstream file(csv, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  // The comparison stops after the visit count because the last visit depends on the day of the
  // run; the check of the ending covers the paid spend and that no line break follows the last
  // row.
  EXPECT_TRUE(
      bytes.starts_with("\xEF\xBB\xBF\"Customer\",\"Phone\",\"Email\",\"Visits\",\"Last visit\",\"Paid spend\"\r\n"
                        "\"Anita Rao\",\"9876500000\",\"\",\"1\","))
      << bytes;
  EXPECT_TRUE(bytes.ends_with(",\"0\"")) << bytes;

  // Each further tab, with a period around the seeded records.
  for (const auto& [tab, form, first] : {std::tuple{"service", "service-report-filter", "JOB-00001"},
                                         std::tuple{"outsource", "outsource-dates", "JOB-00001"},
                                         std::tuple{"gst", "gst-custom", "No GST tax invoices in this period."}}) {
    // The three values become JavaScript constants inside single quotes, so none may contain a
    // quote. The wait looks for the expected text, not just for a cell, because rows drawn earlier
    // may still be in the table.
    const Json cell =
        script(std::string("const tab = '") + tab + "', form = '" + form + "', first = '" + first + "';" + R"(
      document.querySelector(`[data-report="${tab}"]`).click();
      await until(() => document.getElementById(form), 'the form');
      const dates = document.getElementById(form);
      dates.elements.from.value = '2024-01-01';
      dates.elements.to.value = '2099-12-31';
      dates.requestSubmit();
      await until(() => document.querySelector('#report-table tbody td')?.textContent.includes(first), 'the rows');
      return document.querySelector('#report-table tbody td').textContent;
    )");
    EXPECT_NE(cell.get<std::string>().find(first), std::string::npos) << tab;
    keep_picture(std::string("reports-") + tab + "-desktop");
  }
  const Json purchases = script(R"(
    await until(() => document.querySelector('[data-gst-register="purchase"]'), 'the register switch');
    document.querySelector('[data-gst-register="purchase"]').click();
    await until(() => document.querySelector('#purchase-report-filter'), 'the purchase view');
    return document.querySelector('#report-table tbody td').textContent;
  )");
  // The fixture records no purchase, so the only text to find is the message for an empty
  // register.
  EXPECT_EQ(purchases, "No purchases in this period.");
  keep_picture("reports-purchase-desktop");
}

}  // namespace
}  // namespace orvo::testing
