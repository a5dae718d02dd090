// Job search and the dashboard through their commands at a large shop, each beside the same SQL stepped on
// a connection that is already open, in the same run: the ratio is what opening the database, decoding the
// arguments and writing the JSON reply add to the query itself.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "command_shop.hpp"
#include "plain_sql.hpp"
#include "ratio_report.hpp"

namespace {

using orvo::Json;

// Rows of search_jobs: a name that about one customer in nine has, and one job number.
const std::string kCommonTerm = "Customer 1";
const std::string kRareTerm = "JOB-04242";

constexpr const char* kSearchSql =
    "SELECT j.id, j.job_number, c.name, c.phone, "
    "trim(coalesce(j.brand || ' ', '') || coalesce(j.model, '') || ' ' || j.device_type), "
    "j.issue_description, j.status, j.priority, j.received_at "
    "FROM jobs j JOIN customers c ON c.id = j.customer_id "
    "WHERE j.deleted_at IS NULL AND lower(trim(coalesce(j.device_type, ''))) <> 'direct sale' "
    "AND (j.job_number LIKE ?1 OR c.name LIKE ?1 OR c.phone LIKE ?1 OR j.serial_number LIKE ?1) "
    "ORDER BY j.created_at DESC, j.id DESC LIMIT 100";

const std::vector<std::string> kDashboardSql = {
    "SELECT count(*) FILTER (WHERE j.status NOT IN ('delivered', 'cancelled')), "
    "count(*) FILTER (WHERE date(j.received_at, 'localtime') = date('now', 'localtime')), "
    "count(*) FILTER (WHERE j.status = 'ready'), "
    "count(*) FILTER (WHERE j.status = 'delivered' AND date(j.delivered_at, 'localtime') = date('now', 'localtime')), "
    "count(*) FILTER (WHERE j.warranty_expires_at IS NOT NULL AND j.warranty_expires_at >= date('now')) "
    "FROM jobs j WHERE j.deleted_at IS NULL AND lower(trim(coalesce(j.device_type, ''))) <> 'direct sale'",
    "SELECT count(*) FROM customers",
    "SELECT coalesce(sum(total_minor) FILTER (WHERE date(issued_at, 'localtime') = date('now', 'localtime')), 0), "
    "coalesce(sum(total_minor) FILTER (WHERE strftime('%Y-%m', issued_at, 'localtime') = "
    "strftime('%Y-%m', 'now', 'localtime')), 0) FROM invoices WHERE payment_status = 'paid'",
    "SELECT j.id, j.job_number, c.name, c.phone, "
    "trim(coalesce(j.brand || ' ', '') || coalesce(j.model, '') || ' ' || j.device_type), "
    "j.issue_description, j.status, j.priority, j.received_at "
    "FROM jobs j JOIN customers c ON c.id = j.customer_id "
    "WHERE j.deleted_at IS NULL AND lower(trim(coalesce(j.device_type, ''))) <> 'direct sale' "
    "ORDER BY j.created_at DESC, j.id DESC LIMIT 6",
};

orvo::bench::CommandShop& shop() {
  static orvo::bench::CommandShop instance("orvo-bench-jobs");
  return instance;
}

Json command(const char* name, const Json& arguments) { return shop().command(name, arguments); }

const std::string& term_of(const benchmark::State& state) { return state.range(0) == 0 ? kCommonTerm : kRareTerm; }

void BM_SearchJobsCommand(benchmark::State& state) {
  const Json arguments = {{"term", term_of(state)}};
  std::size_t rows = 0;
  for (auto _ : state) rows = command("search_jobs", arguments).size();
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_SearchJobsSql(benchmark::State& state) {
  const std::string pattern = "%" + term_of(state) + "%";
  std::size_t rows = 0;
  for (auto _ : state) rows = orvo::bench::step_all(shop().db(), kSearchSql, {pattern});
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_DashboardCommand(benchmark::State& state) {
  const Json arguments = Json::object();
  for (auto _ : state) benchmark::DoNotOptimize(command("dashboard_summary", arguments));
}

void BM_DashboardSql(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& sql : kDashboardSql) benchmark::DoNotOptimize(orvo::bench::step_all(shop().db(), sql.c_str()));
}

BENCHMARK(BM_SearchJobsCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchJobsSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardSql)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  shop();  // the large shop is made before any timing starts
  return orvo::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{"search_jobs, common term / same SQL on an open connection", "BM_SearchJobsCommand/0", "BM_SearchJobsSql/0",
        1.3},
       {"search_jobs, rare term / same SQL on an open connection", "BM_SearchJobsCommand/1", "BM_SearchJobsSql/1", 1.3},
       {"dashboard_summary / same SQL on an open connection", "BM_DashboardCommand", "BM_DashboardSql", 1.3}});
}
