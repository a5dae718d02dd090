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
#include "repositories/jobs/jobs.hpp"

namespace {

using orvo::Json;

// Rows of search_jobs: a name that about one customer in nine has, and one job number.
const std::string kCommonTerm = "Customer 1";
const std::string kRareTerm = "JOB-04242";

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
  const std::string sql(orvo::repositories::jobs::search_jobs_sql());
  for (auto _ : state) rows = orvo::bench::step_all(shop().db(), sql.c_str(), {pattern});
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_DashboardCommand(benchmark::State& state) {
  const Json arguments = Json::object();
  for (auto _ : state) benchmark::DoNotOptimize(command("dashboard_summary", arguments));
}

void BM_DashboardSql(benchmark::State& state) {
  std::vector<std::string> statements;
  for (const std::string_view sql : orvo::repositories::jobs::dashboard_sql()) statements.emplace_back(sql);
  for (auto _ : state)
    for (const auto& sql : statements) benchmark::DoNotOptimize(orvo::bench::step_all(shop().db(), sql.c_str()));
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
