/*
 * Builds a synthetic repair-shop SQLite database for benchmarks and puts a copy of it in an
 * application folder. Rows are drawn from one seeded random engine, inserted in a single
 * transaction, then optionally padded with notes to a wanted file size. The build happens in a
 * scratch folder, is checkpointed into one file, and enters a cache under a name made from the
 * options; later calls with the same options only copy that file. The steps depend on order:
 * customers before the jobs that pick them, purchases before the invoices that sell from them, the
 * checkpoint before the copy.
 */
#include "large_shop.hpp"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "core/app_handle.hpp"
#include "core/json.hpp"
#include "data_safety/working_path.hpp"
#include "database/sqlite.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::bench {
namespace {

namespace fs = std::filesystem;

namespace jobs = repositories::jobs;

// The draws below index these four tables with literal sizes (8, 10, 10 and 5), so a change in a
// table's length needs its modulus changed too.
const char* kDevices[] = {"Laptop", "Mobile", "Tablet", "Desktop", "Printer", "Monitor", "Smart Watch", "Router"};
const char* kBrands[] = {"Dell", "HP", "Lenovo", "Samsung", "Apple", "Asus", "Acer", "Xiaomi", "OnePlus", "Canon"};
const char* kParts[] = {"SSD",     "RAM",     "Battery", "Display", "Keyboard",
                        "Charger", "Adapter", "Fan",     "Speaker", "Camera"};
const char* kTechnicians[] = {"Ravi", "Priya", "Arjun", "Meena", "Suresh"};

// Turns a failed result into an exception, so a failed statement ends the build before anything
// reaches the cache.
void check(const Result<void>& result) {
  if (!result) throw std::runtime_error(result.error().display());
}
template <class T>
T check(Result<T> result) {
  if (!result) throw std::runtime_error(result.error().display());
  return std::move(*result);
}

// Returns an SQL expression, not a time: it has to be spliced into the statement's text, since a
// bound parameter would be stored as these literal characters. With days_back 1095 the day is 0 to
// 1094 and the seconds 0 to 86399. days_back must be above zero.
std::string stamp(std::mt19937_64& random, int days_back) {
  const int day = static_cast<int>(random() % static_cast<unsigned>(days_back));
  const int seconds = static_cast<int>(random() % 86400);
  return fmt::format("datetime('now','-{} days','-{} seconds')", day, seconds);
}

// Item names: ~2,000 descriptions, some in another letter case or with blanks around them.
std::string item_name(std::mt19937_64& random) {
  const int n = static_cast<int>(random() % 2000);
  // Each n gives its own name: the last two digits choose brand and part, and the hundreds move
  // the number in steps of 7, more than n % 3 can add. For n = 1234: brand 4, part 3, 100 + 84 +
  // 1, so "Apple Display 185".
  std::string name = fmt::format("{} {} {}", kBrands[n % 10], kParts[(n / 10) % 10], 100 + n / 100 * 7 + n % 3);
  // One name in twenty on average is upper-cased and one in twenty gets blanks, so one item turns
  // up under several spellings.
  switch (random() % 20) {
    case 0:
      for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      break;
    case 1:
      name = " " + name + " ";
      break;
    default:
      break;
  }
  return name;
}

// Needs at least one customer when there are jobs and one purchase when there are invoices,
// because the draws take a modulus by those counts. Invoices must not outnumber jobs, or the first
// ones would point at job ids below 1.
void generate(const fs::path& app_data, const LargeShopOptions& options) {
  AppHandle app(app_data, {});
  auto connection = check(data_safety::open_working_database(app, database::Access::ReadWrite));
  // Skipping disk syncs risks only the scratch file, which is rebuilt if lost. SQLite refuses this
  // change inside a transaction, so it comes before begin.
  check(connection.execute_batch("PRAGMA synchronous=OFF"));
  // The fixed seed repeats the same number sequence in each build, while dates still count back
  // from the day of generation. An added or removed draw shifts the values after it.
  std::mt19937_64 random(20261216);
  auto transaction = check(sqlite::Transaction::begin(connection));

  auto customer = check(connection.prepare(
      "INSERT INTO customers(id,name,phone,email,address,added_manually) VALUES(?1,?2,?3,?4,?5,?6)"));
  for (int i = 1; i <= options.customers; ++i) {
    check(customer.bind_all(i, fmt::format("Customer {}", i), fmt::format("98{:08}", i),
                            i % 3 ? std::optional<std::string>() : std::optional(fmt::format("c{}@mail.in", i)),
                            fmt::format("{} MG Road, Bengaluru", i % 500), i % 4 == 0 ? 1 : 0));
    check(customer.step());
    // SQLite accepts new bindings only on a statement that was reset after stepping.
    customer.reset();
  }

  // The newest jobs carry the invoices; one in ten invoiced jobs is a direct sale's placeholder.
  const int first_invoiced = options.jobs - options.invoices + 1;
  const auto any_status = [&] { return jobs::kJobStatuses[random() % jobs::kJobStatuses.size()].text; };
  for (int i = 1; i <= options.jobs; ++i) {
    const bool invoiced = i >= first_invoiced;
    const bool placeholder = invoiced && i % 10 == 0;
    const std::string received = stamp(random, 3 * 365);
    // The same expression fills received_at and created_at, and SQLite holds 'now' steady within
    // one step, so both are equal. As the text differs from job to job, the statement is prepared
    // inside the loop.
    const std::string sql = fmt::format(
        "INSERT INTO jobs(id,job_number,customer_id,device_type,brand,model,serial_number,issue_description,"
        "status,priority,estimated_cost_minor,received_at,created_at,technician,deleted_at,service_source,"
        "outsource_vendor,outsource_cost_minor) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,{0},{0},?12,?13,?14,?15,?16)",
        received);
    auto job = check(connection.prepare(sql));
    const bool outsourced = i % 17 == 0;
    // Fixed divisors spread the special cases: every 9th job is urgent, every 17th outsourced,
    // every 50th recycled unless it carries an invoice.
    check(job.bind_all(i, fmt::format("JOB-{:05}", i), 1 + static_cast<int>(random() % options.customers),
                       placeholder ? std::string("Direct Sale") : std::string(kDevices[random() % 8]),
                       std::string(kBrands[random() % 10]), fmt::format("M{}", random() % 900),
                       fmt::format("SN{:09}", random() % 1000000000), "Does not power on after a fall",
                       std::string(invoiced ? "delivered" : any_status()), i % 9 == 0 ? "urgent" : "normal",
                       static_cast<std::int64_t>(random() % 500000), std::string(kTechnicians[random() % 5]),
                       i % 50 == 0 && !invoiced ? std::optional<std::string>("2025-01-01 10:00:00") : std::nullopt,
                       outsourced ? "outsourced" : "in_house",
                       outsourced ? std::optional<std::string>("Chip Level Labs") : std::nullopt,
                       static_cast<std::int64_t>(outsourced ? 150000 : 0)));
    check(job.step());
  }

  for (int i = 1; i <= options.purchases; ++i) {
    // The invoice loop repeats this rule to know which purchases have serial numbers, so the two
    // must change together.
    const bool serialised = i % 3 != 0;
    const int quantity = serialised ? 1 + static_cast<int>(random() % 3) : 5 + static_cast<int>(random() % 20);
    std::string serials;
    // Purchase 5 with quantity 2 gets PS000005-0 and PS000005-1 on separate lines. The invoice
    // rows rebuild the "-0" form, which each serialised purchase has because its quantity is at
    // least 1.
    for (int s = 0; serialised && s < quantity; ++s) serials += fmt::format("{}PS{:06}-{}", s ? "\n" : "", i, s);
    const std::int64_t total = 50000 + static_cast<std::int64_t>(random() % 5000000);
    // Takes 18% tax out of a tax-inclusive total, rounding to nearest by adding half the divisor.
    // A total of 50000 gives taxable 42373 and tax 7627.
    const std::int64_t taxable = (total * 10000 + 5900) / 11800;
    const std::int64_t tax = total - taxable;
    auto purchase = check(connection.prepare(fmt::format(
        "INSERT INTO purchases(id,vendor_name,vendor_gstin,purchase_invoice_number,item_description,hsn_code,"
        "serial_number,purchase_date,quantity,gst_type,gst_rate_basis_points,taxable_minor,cgst_minor,sgst_minor,"
        "total_minor,sale_rate_minor,mrp_minor,created_at) VALUES(?1,?2,'29ABCDE1234F1Z5',?3,?4,'8471',?5,"
        "date('now','-{} days'),?6,'intra',1800,?7,?8,?9,?10,?11,?12,datetime('now'))",
        random() % 1000)));
    // The first tax half takes the odd unit, so the halves add up to the tax: 7627 becomes 3814
    // and 3813.
    check(purchase.bind_all(i, fmt::format("Vendor {}", i % 300), fmt::format("PI-{}", i), item_name(random),
                            serials.empty() ? std::string("N/A") : serials, static_cast<double>(quantity), taxable,
                            tax - tax / 2, tax / 2, total, total / quantity + 10000, total / quantity + 20000));
    check(purchase.step());
  }

  for (int i = 1; i <= options.invoices; ++i) {
    // At the default sizes invoice 1 belongs to job 50001 and invoice 50000 to job 100000, one
    // invoice for each invoiced job.
    const int job_id = first_invoiced + i - 1;
    Json rows = Json::array();
    std::int64_t subtotal = 0;
    const int row_count = 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < row_count; ++r) {
      const int purchase_id = 1 + static_cast<int>(random() % options.purchases);
      const bool serialised = purchase_id % 3 != 0;
      const std::int64_t price = 100000 + static_cast<std::int64_t>(random() % 900000);
      // The division drops the fraction and rateMinor takes what remains, so both add up to the
      // price: 100000 splits into 15254 and 84746.
      const std::int64_t gst = price * 1800 / 11800;
      Json row = {{"item", fmt::format("Sold item {}", purchase_id)},
                  {"serial", serialised && i % 4 == 0 ? fmt::format("PS{:06}-0", purchase_id) : ""},
                  {"hsn", "8471"},
                  {"qty", serialised ? 1 : 1 + static_cast<int>(random() % 2)},
                  {"priceMinor", price},
                  {"discountMinor", 0},
                  {"rateMinor", price - gst},
                  {"gstMinor", gst},
                  {"totalMinor", price}};
      // Every seventh invoice leaves the key out altogether, so its rows name their item without a
      // link to a purchase.
      if (i % 7 != 0) row["purchaseId"] = purchase_id;
      rows.push_back(std::move(row));
      subtotal += price;
    }
    const bool gst = i % 5 != 0;
    const std::string issued = stamp(random, 3 * 365);
    auto invoice = check(connection.prepare(fmt::format(
        "INSERT INTO invoices(id,invoice_number,job_id,subtotal_minor,tax_minor,total_minor,payment_status,"
        "issued_at,document_type,discount_minor,round_off_minor,tax_mode) VALUES(?1,?2,?3,?4,?5,?6,?7,{0},?8,0,0,?9)",
        issued)));
    const std::int64_t tax = gst ? (subtotal * 1800 + 5000) / 10000 : 0;
    // Every fifth invoice is without GST: number 5 is an "invoice", number 10 a "proforma". Among
    // the others each multiple of 6 is "igst".
    check(invoice.bind_all(i, fmt::format("INV-{:05}", i), job_id, subtotal, tax, subtotal + tax,
                           i % 3 ? "paid" : "unpaid", gst ? "tax_invoice" : (i % 2 ? "invoice" : "proforma"),
                           gst ? (i % 6 ? "cgst_sgst" : "igst") : "non_gst"));
    check(invoice.step());
    auto item = check(connection.prepare(
        "INSERT INTO invoice_items(invoice_id,description,quantity,unit_price_minor,tax_rate_basis_points,"
        "line_total_minor) VALUES(?1,?2,1,?3,?4,?5)"));
    // All sale rows go as one JSON text into the description of a single item, whose price is
    // their sum.
    check(item.bind_all(i, dump_json(rows), subtotal, gst ? 1800 : 0, subtotal + tax));
    check(item.step());
  }

  for (int i = 1; i <= options.jobs / 20; ++i) {
    auto record = check(connection.prepare(
        "INSERT INTO outsource_records(job_id,agency_name,item_description,work_details,sent_at,charge_minor,"
        "payment_status) VALUES(?1,?2,'Motherboard','Chip level repair',date('now','-' || ?3 || ' days'),?4,?5)"));
    // i stops at a twentieth of the jobs, so i * 17 stays below the job count and each record gets
    // a different, existing job: 18, 35, 52 and so on.
    check(record.bind_all(i * 17 % options.jobs + 1, fmt::format("Agency {}", i % 40), i % 1000,
                          static_cast<std::int64_t>(50000 + i % 9 * 10000), i % 2 ? "paid" : "unpaid"));
    check(record.step());
  }
  // The counters continue after the numbers the shop has used.
  auto counter = check(connection.prepare("UPDATE settings SET value=?2 WHERE key=?1"));
  // An UPDATE that matches no key still succeeds, so both keys must already be in the settings
  // table.
  for (const auto& [key, next] :
       {std::pair{"job_next_number", options.jobs + 1}, std::pair{"invoice_next_number", options.invoices + 1}}) {
    check(counter.bind_all(key, std::to_string(next)));
    check(counter.step());
    counter.reset();
  }
  // The commit has to come before the filler loop, as SQLite cannot checkpoint inside an open
  // write transaction.
  check(transaction.commit());

  // Service notes as filler, until the file has the size asked for.
  const std::string note(400, 'n');
  for (int round = 0; options.target_megabytes > 0; ++round) {
    // Moves the write-ahead log into the main file; otherwise the size read next would miss the
    // notes still in the log.
    check(connection.execute_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
    std::error_code error;
    const auto size = fs::file_size(app_data / "zarn_data" / "zarn.db", error);
    // The size is tested before each batch, so the file can pass the target by about one batch,
    // some 8 MB of note text. An unreadable size ends the padding without an error.
    if (error || size >= static_cast<std::uintmax_t>(options.target_megabytes) * 1024 * 1024) break;
    auto batch = check(sqlite::Transaction::begin(connection));
    auto insert = check(connection.prepare("INSERT INTO service_notes(job_id, body) VALUES(?1, ?2)"));
    for (int i = 0; i < 20'000; ++i) {
      // Deals the notes out to the jobs in turn: with 100,000 jobs, round 5 starts again at job 1.
      check(insert.bind_all(1 + (round * 20'000 + i) % options.jobs, note));
      check(insert.step());
      insert.reset();
    }
    check(batch.commit());
  }
}

fs::path cache_folder() {
  const char* base = std::getenv("TMPDIR");
  return fs::path(base && *base ? base : "/tmp") / "orvo-bench-cache";
}

// The working database with its companions removed, so a copy is one self-contained file.
void settle(const fs::path& app_data) {
  AppHandle app(app_data, {});
  auto connection = check(data_safety::open_working_database(app, database::Access::ReadWrite));
  // Once the log is emptied, closing the last connection on return lets SQLite delete the -wal and
  // -shm files.
  check(connection.execute_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// The old database goes first because copy_file refuses an existing target, and its companions go
// too because a leftover log does not belong to the new file. No connection to the target may be
// open.
void install(const fs::path& source, const fs::path& app_data) {
  const auto data = app_data / "zarn_data";
  fs::create_directories(data);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(data / (std::string("zarn.db") + suffix));
  fs::copy_file(source, data / "zarn.db");
}

}  // namespace

// Counts round down, and target_megabytes keeps its default of 0, so no padding is added. A
// divisor of 10 gives 2,000 customers, 10,000 jobs, 5,000 purchases and 5,000 invoices. It must
// not be zero.
LargeShopOptions large_shop_divided_by(int divisor) {
  const LargeShopOptions whole;
  return {.customers = whole.customers / divisor,
          .jobs = whole.jobs / divisor,
          .purchases = whole.purchases / divisor,
          .invoices = whole.invoices / divisor};
}

void create_large_shop(const fs::path& app_data, const LargeShopOptions& options) {
  const auto cached = cache_folder() / fmt::format("shop-{}-{}-{}-{}-{}-v4.db", options.customers, options.jobs,
                                                   options.purchases, options.invoices, options.target_megabytes);
  // The name holds only the options and a fixed suffix, so a change to the generated rows needs a
  // new suffix, or old cached files go on being used.
  if (!fs::exists(cached)) {
    const auto scratch = cache_folder() / fmt::format("build-{}", ::getpid());
    // Leftovers from an earlier process with the same id would make the fixed row ids collide.
    fs::remove_all(scratch);
    std::fprintf(stderr, "generating a large shop's database (cached as %s)...\n", cached.c_str());
    generate(scratch, options);
    settle(scratch);
    fs::create_directories(cached.parent_path());
    // Copying under another name and then renaming within the folder means an interrupted copy is
    // never taken for a finished cache entry.
    fs::copy_file(scratch / "zarn_data" / "zarn.db", cached.string() + ".part", fs::copy_options::overwrite_existing);
    fs::rename(cached.string() + ".part", cached);
    fs::remove_all(scratch);
  }
  install(cached, app_data);
}

void create_empty_shop(const fs::path& app_data) {
  // With the folder gone, the open inside settle starts from nothing and creates the database
  // anew.
  fs::remove_all(app_data / "zarn_data");
  settle(app_data);
}

}  // namespace orvo::bench
