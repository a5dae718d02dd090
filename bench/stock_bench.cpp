// Available stock at a large shop (50,000 purchases, 50,000 invoices with sale rows) and at a tenth of it
// (the benchmark's argument divides the shop): the list_stock_items command and one invoice's stock check,
// each beside the plain SQL read of what they must read, the invoice descriptions and the purchases, on an
// open connection. On a busy machine run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true, so that a burst of load does not
// fall on one side of a ratio only.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <vector>

#include "commands/dispatcher.hpp"
#include "core/serial_numbers.hpp"
#include "data_safety/working_path.hpp"
#include "large_shop.hpp"
#include "plain_sql.hpp"
#include "ratio_report.hpp"
#include "repositories/stock/stock.hpp"

namespace {

namespace fs = std::filesystem;
namespace purchases = orvo::repositories::purchases;

struct Shop {
  fs::path app_data;
  orvo::AppHandle app{{}, {}};
  orvo::sqlite::Connection connection;
};

// The large shop divided by `divisor`, made at its first use.
Shop& shop(const benchmark::State& state) {
  static std::map<std::int64_t, Shop> shops;
  const std::int64_t divisor = state.range(0);
  auto [found, added] = shops.try_emplace(divisor);
  Shop& made = found->second;
  if (!added) return made;
  made.app_data = fs::temp_directory_path() / ("orvo-bench-stock-" + std::to_string(divisor));
  orvo::bench::create_large_shop(made.app_data, orvo::bench::large_shop_divided_by(static_cast<int>(divisor)));
  made.app = orvo::AppHandle(made.app_data, {});
  auto connection = orvo::data_safety::open_working_database(made.app, orvo::database::Access::ReadWrite);
  if (!connection) throw std::runtime_error(connection.error().display());
  made.connection = std::move(*connection);
  return made;
}

// What an invoice of a few lines asks for: one unit from each of five batches spread over the stock list,
// naming a serial number wherever the batch has one left, and a line of labour bound to no batch.
std::string invoice_description(orvo::sqlite::Connection& connection) {
  auto stock = purchases::stock_items(connection, std::nullopt);
  if (!stock) throw std::runtime_error(stock.error().display());
  std::erase_if(*stock, [](const purchases::StockItem& item) {
    const bool needs_serial =
        static_cast<double>(orvo::serial_numbers::parse(item.serial_number).size()) == item.purchased_quantity;
    return needs_serial && item.available_serial_numbers.empty();
  });
  if (stock->size() < 5) throw std::runtime_error("the large shop has too little stock");
  orvo::Json rows = orvo::Json::array();
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& item = (*stock)[i * stock->size() / 5];
    rows.push_back({{"item", item.item_description},
                    {"serial", item.available_serial_numbers.empty() ? "" : item.available_serial_numbers.front()},
                    {"qty", 1},
                    {"purchaseId", item.purchase_id}});
  }
  rows.push_back({{"item", "Labour"}, {"serial", ""}, {"qty", 1}});
  return orvo::dump_json(rows);
}

// The limit: the rows the stock computation reads, with plain SQL on an open connection.
void BM_PlainReadOfDescriptionsAndPurchases(benchmark::State& state) {
  sqlite3* db = shop(state).connection.handle();
  for (auto _ : state) orvo::bench::read_descriptions_and_purchases(db);
}

// The whole command as the page calls it: connection, stock computation and JSON reply.
void BM_ListStockItemsCommand(benchmark::State& state) {
  auto& s = shop(state);
  orvo::Database database;
  const auto arguments = orvo::Json::object();
  for (auto _ : state) {
    auto reply = orvo::commands::invoke_handler(s.app, database, "list_stock_items", arguments);
    if (!reply || !reply->ok) state.SkipWithError("list_stock_items failed");
    benchmark::DoNotOptimize(reply);
  }
}

void BM_StockItemsOnOpenConnection(benchmark::State& state) {
  auto& connection = shop(state).connection;
  for (auto _ : state) {
    auto items = purchases::stock_items(connection, std::nullopt);
    if (!items) state.SkipWithError(items.error().display().c_str());
    benchmark::DoNotOptimize(items);
  }
}

// The check create_invoice runs inside its transaction before it writes the item row.
void BM_InvoiceStockCheck(benchmark::State& state) {
  auto& connection = shop(state).connection;
  const auto description = invoice_description(connection);
  for (auto _ : state) {
    auto transaction = orvo::sqlite::Transaction::begin(connection);
    auto checked = purchases::check_stock_allocations(connection, description, std::nullopt);
    if (!checked) state.SkipWithError(checked.error().display().c_str());
  }
}

// The whole shop (1) and a tenth of it (10).
BENCHMARK(BM_PlainReadOfDescriptionsAndPurchases)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListStockItemsCommand)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockItemsOnOpenConnection)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceStockCheck)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<orvo::bench::Ratio> ratios;
  for (const std::string shop : {"1", "10"}) {
    const std::string of = shop == "1" ? "" : " (a tenth)";
    const std::string limit = "BM_PlainReadOfDescriptionsAndPurchases/" + shop;
    ratios.push_back({"list_stock_items command / plain read" + of, "BM_ListStockItemsCommand/" + shop, limit, 3});
    ratios.push_back({"invoice stock check / plain read" + of, "BM_InvoiceStockCheck/" + shop, limit, 1.4});
    ratios.push_back(
        {"stock_items on an open connection / plain read" + of, "BM_StockItemsOnOpenConnection/" + shop, limit, 0});
  }
  return orvo::bench::run_benchmarks_with_ratios(argc, argv, ratios);
}
