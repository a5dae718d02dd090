// Creating an invoice of three sale rows at a large shop (50,000 purchases, 50,000 invoices with sale rows)
// and at a tenth of it (the benchmark's argument divides the shop), beside the stock read of the stock benchmark in the
// same run: the plain SQL read of every invoice description and every purchase on an open connection. Creating an
// invoice runs the stock check, which reads both in full, so that read is its floor. Each iteration's invoice is
// deleted again outside the timing, so every iteration sells the same units from the same stock. On a busy machine run
// it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "commands/dispatcher.hpp"
#include "core/serial_numbers.hpp"
#include "data_safety/working_path.hpp"
#include "large_shop.hpp"
#include "plain_sql.hpp"
#include "ratio_report.hpp"
#include "repositories/billing/billing.hpp"
#include "repositories/stock/stock.hpp"

namespace {

namespace fs = std::filesystem;
namespace invoices = orvo::repositories::invoices;
namespace purchases = orvo::repositories::purchases;
using orvo::Json;

struct Shop {
  fs::path app_data;
  orvo::AppHandle app{{}, {}};
  orvo::sqlite::Connection connection;
  invoices::CreateInvoiceRequest request;
};

template <class T>
T checked(orvo::Result<T> result) {
  if (!result) throw std::runtime_error(result.error().display());
  return std::move(*result);
}

// Three rows from batches spread over the stock list, one unit each, naming a serial number wherever the
// batch has one left, and priced as the sale screen prices them.
Json three_row_sale(orvo::sqlite::Connection& connection) {
  auto stock = checked(purchases::stock_items(connection, std::nullopt));
  std::erase_if(stock, [](const purchases::StockItem& item) {
    const bool needs_serial =
        static_cast<double>(orvo::serial_numbers::parse(item.serial_number).size()) == item.purchased_quantity;
    return needs_serial && item.available_serial_numbers.empty();
  });
  if (stock.size() < 3) throw std::runtime_error("the large shop has too little stock");
  Json rows = Json::array();
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& item = stock[i * stock.size() / 3];
    const std::int64_t taxable = (item.unit_sale_minor * 10000 + 5900) / 11800;
    rows.push_back({{"item", item.item_description},
                    {"serial", item.available_serial_numbers.empty() ? "" : item.available_serial_numbers.front()},
                    {"hsn", item.hsn_code},
                    {"qty", 1},
                    {"priceMinor", item.unit_sale_minor},
                    {"discountMinor", 0},
                    {"rateMinor", taxable},
                    {"gstMinor", item.unit_sale_minor - taxable},
                    {"totalMinor", item.unit_sale_minor},
                    {"purchaseId", item.purchase_id}});
  }
  return rows;
}

// The large shop divided by the benchmark's argument, made at its first use.
Shop& shop(const benchmark::State& state) {
  static std::map<std::int64_t, Shop> shops;
  const std::int64_t divisor = state.range(0);
  auto [found, added] = shops.try_emplace(divisor);
  if (!added) return found->second;
  found->second = [divisor] {
    Shop made;
    made.app_data = fs::temp_directory_path() / ("orvo-bench-billing-" + std::to_string(divisor));
    orvo::bench::create_large_shop(made.app_data, orvo::bench::large_shop_divided_by(static_cast<int>(divisor)));
    made.app = orvo::AppHandle(made.app_data, {});
    made.connection = checked(orvo::data_safety::open_working_database(made.app, orvo::database::Access::ReadWrite));
    checked(
        orvo::sqlite::execute(made.connection,
                              "INSERT INTO jobs(job_number, customer_id, device_type, issue_description) "
                              "VALUES('BENCH-SALE', (SELECT min(id) FROM customers), 'Direct Sale', 'Direct sale')"));
    // The generated shop leaves the counter at 1 although its invoices are numbered.
    checked(orvo::sqlite::execute(made.connection,
                                  "UPDATE settings SET value = CAST((SELECT max(CAST(substr(invoice_number, 5) AS "
                                  "INTEGER)) FROM invoices) + 1 AS TEXT) WHERE key = 'invoice_next_number'"));
    const Json rows = three_row_sale(made.connection);
    std::int64_t subtotal = 0;
    for (const auto& row : rows) subtotal += row["rateMinor"].get<std::int64_t>();
    made.request = {.job_id = made.connection.last_insert_rowid(),
                    .document_type = "tax_invoice",
                    .description = orvo::dump_json(rows),
                    .subtotal_minor = subtotal,
                    .discount_minor = 0,
                    .round_off_minor = 0,
                    .tax_rate_basis_points = 1800,
                    .payment_status = "unpaid"};
    return made;
  }();
  return found->second;
}

// Puts the shop back as it was before the iteration's invoice: its rows gone (the items with them) and the
// counter back.
void remove_invoice(Shop& s, benchmark::State& state) {
  auto removed = orvo::sqlite::execute(s.connection, "DELETE FROM invoices WHERE job_id = ?1", s.request.job_id);
  auto counter = orvo::sqlite::execute(
      s.connection,
      "UPDATE settings SET value = CAST(CAST(value AS INTEGER) - 1 AS TEXT) WHERE key = 'invoice_next_number'");
  if (!removed || *removed != 1 || !counter) state.SkipWithError("the invoice could not be removed");
}

// The limit: the stock benchmark's plain read of the rows the stock check reads.
void BM_PlainReadOfDescriptionsAndPurchases(benchmark::State& state) {
  sqlite3* db = shop(state).connection.handle();
  for (auto _ : state) orvo::bench::read_descriptions_and_purchases(db);
}

// The check create_invoice runs inside its transaction, on the same three rows: what creating the invoice
// must cost before it writes anything.
void BM_StockCheckOfTheSale(benchmark::State& state) {
  auto& s = shop(state);
  for (auto _ : state) {
    auto transaction = orvo::sqlite::Transaction::begin(s.connection);
    auto done = purchases::check_stock_allocations(s.connection, s.request.description, std::nullopt);
    if (!done) state.SkipWithError(done.error().display().c_str());
  }
}

// The operation on an open connection: settings, stock check, number, both rows, counter, commit, read back.
void BM_CreateInvoiceOnOpenConnection(benchmark::State& state) {
  auto& s = shop(state);
  for (auto _ : state) {
    auto invoice = invoices::create_invoice(s.connection, s.request);
    if (!invoice) {
      state.SkipWithError(invoice.error().display().c_str());
      break;
    }
    state.PauseTiming();
    remove_invoice(s, state);
    state.ResumeTiming();
  }
}

// The whole command as the page calls it: decoding, its own connection, the operation, the data-safety save
// and the JSON reply.
void BM_CreateInvoiceCommand(benchmark::State& state) {
  auto& s = shop(state);
  orvo::Database database;
  const Json arguments = {{"request",
                           {{"jobId", s.request.job_id},
                            {"documentType", s.request.document_type},
                            {"description", s.request.description},
                            {"subtotalMinor", s.request.subtotal_minor},
                            {"discountMinor", 0},
                            {"taxRateBasisPoints", s.request.tax_rate_basis_points},
                            {"paymentStatus", s.request.payment_status}}}};
  for (auto _ : state) {
    auto reply = orvo::commands::invoke_handler(s.app, database, "create_invoice", arguments);
    if (!reply || !reply->ok) {
      state.SkipWithError(reply ? orvo::dump_json(reply->value).c_str() : "create_invoice is not registered");
      break;
    }
    state.PauseTiming();
    remove_invoice(s, state);
    state.ResumeTiming();
  }
}

// The whole shop (1) and a tenth of it (10).
BENCHMARK(BM_PlainReadOfDescriptionsAndPurchases)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockCheckOfTheSale)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateInvoiceOnOpenConnection)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateInvoiceCommand)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<orvo::bench::Ratio> ratios;
  for (const std::string shop : {"1", "10"}) {
    const std::string of = shop == "1" ? "" : " (a tenth)";
    const std::string plain = "BM_PlainReadOfDescriptionsAndPurchases/" + shop;
    const std::string check = "BM_StockCheckOfTheSale/" + shop;
    const std::string create = "BM_CreateInvoiceOnOpenConnection/" + shop;
    ratios.push_back({"create_invoice on an open connection / plain read" + of, create, plain, 3});
    ratios.push_back({"create_invoice on an open connection / its stock check" + of, create, check, 1.5});
    ratios.push_back({"stock check of the sale / plain read" + of, check, plain, 1.4});
    // The command adds its own connection and the data-safety save, which copies and verifies the database.
    ratios.push_back({"create_invoice command / plain read" + of, "BM_CreateInvoiceCommand/" + shop, plain, 0});
  }
  return orvo::bench::run_benchmarks_with_ratios(argc, argv, ratios);
}
