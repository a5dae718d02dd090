// Every report through its command at a large shop, each beside the same SQL stepped on a connection that
// is already open, in the same run: the ratio is what opening the database, decoding the arguments,
// reading each row into its record and building the JSON reply add to the query itself. The dated reports
// cover the last full year.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "command_shop.hpp"
#include "plain_sql.hpp"
#include "ratio_report.hpp"
#include "repositories/reports/reports.hpp"

namespace {

using orvo::Json;
namespace reports = orvo::repositories::reports;

// A job of the large shop with outsourced work (records go to every 17th job or so).
constexpr std::int64_t kOutsourcedJob = 18;

// The shop with the year the reports cover: from a year ago to today, as the database counts days, and what
// that year binds to the statements that compare stored times.
struct Shop {
  Shop() : shop("orvo-bench-reports") {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(shop.db(), "SELECT date('now', '-1 year', '+1 day'), date('now')", -1, &statement, nullptr);
    sqlite3_step(statement);
    from = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    to = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    sqlite3_finalize(statement);
    stored_times = *reports::stored_time_period(from, to);
  }

  orvo::bench::CommandShop shop;
  std::string from;
  std::string to;
  std::pair<std::string, std::string> stored_times;
};

Shop& shop() {
  static Shop instance;
  return instance;
}

Json year() { return {{"from", shop().from}, {"to", shop().to}}; }

// Timed up to the reply, as the page waits for it: the window frees a reply's value only once its text has
// gone, while the page reads it (shell/desktop_shell.cpp), and so does this, untimed.
void run_command(benchmark::State& state, const char* name, const Json& arguments) {
  std::size_t rows = 0;
  for (auto _ : state) {
    Json reply = shop().shop.command(name, arguments);
    state.PauseTiming();
    rows = reply.size();
    reply = nullptr;
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void run_sql(benchmark::State& state, std::string_view statement,
             std::initializer_list<orvo::bench::SqlParameter> parameters) {
  const std::string sql(statement);
  std::size_t rows = 0;
  for (auto _ : state) rows = orvo::bench::step_all(shop().shop.db(), sql.c_str(), parameters);
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_GstReportCommand(benchmark::State& state) { run_command(state, "gst_report", year()); }
void BM_GstReportSql(benchmark::State& state) {
  run_sql(state, reports::gst_report_sql(), {shop().stored_times.first, shop().stored_times.second});
}

// Argument 0: every job; 1: outsourced jobs only.
void BM_ServiceReportCommand(benchmark::State& state) {
  Json arguments = year();
  arguments["outsourcedOnly"] = state.range(0) == 1;
  run_command(state, "service_report", arguments);
}
void BM_ServiceReportSql(benchmark::State& state) {
  run_sql(state, reports::service_report_sql(),
          {shop().stored_times.first, shop().stored_times.second, state.range(0)});
}

void BM_OutsourceReportCommand(benchmark::State& state) { run_command(state, "outsource_report", year()); }
void BM_OutsourceReportSql(benchmark::State& state) {
  run_sql(state, reports::outsource_report_sql(), {shop().from, shop().to});
}

void BM_CustomerReportCommand(benchmark::State& state) { run_command(state, "customer_report", Json::object()); }
void BM_CustomerReportSql(benchmark::State& state) { run_sql(state, reports::customer_report_sql(), {}); }

void BM_OutsourceAgenciesCommand(benchmark::State& state) { run_command(state, "outsource_agencies", Json::object()); }
void BM_OutsourceAgenciesSql(benchmark::State& state) { run_sql(state, reports::outsource_agencies_sql(), {}); }

void BM_JobOutsourceRecordsCommand(benchmark::State& state) {
  run_command(state, "job_outsource_records", {{"jobId", kOutsourcedJob}});
}
void BM_JobOutsourceRecordsSql(benchmark::State& state) {
  run_sql(state, reports::job_outsource_records_sql(), {kOutsourcedJob});
}

BENCHMARK(BM_GstReportCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GstReportSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceReportCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceReportSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsourceReportCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsourceReportSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerReportCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerReportSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsourceAgenciesCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsourceAgenciesSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobOutsourceRecordsCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JobOutsourceRecordsSql)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  shop();  // the large shop is made before any timing starts
  const char* same = " / same SQL on an open connection";
  return orvo::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{std::string("gst_report, a year") + same, "BM_GstReportCommand", "BM_GstReportSql", 1.3},
       {std::string("service_report, a year") + same, "BM_ServiceReportCommand/0", "BM_ServiceReportSql/0", 1.3},
       {std::string("service_report, a year, outsourced") + same, "BM_ServiceReportCommand/1", "BM_ServiceReportSql/1",
        1.3},
       {std::string("outsource_report, a year") + same, "BM_OutsourceReportCommand", "BM_OutsourceReportSql", 1.3},
       {std::string("customer_report") + same, "BM_CustomerReportCommand", "BM_CustomerReportSql", 1.3},
       {std::string("outsource_agencies") + same, "BM_OutsourceAgenciesCommand", "BM_OutsourceAgenciesSql", 1.3},
       // One job's few records: the connection opening is nearly all of it.
       {std::string("job_outsource_records, one job") + same, "BM_JobOutsourceRecordsCommand",
        "BM_JobOutsourceRecordsSql", 0}});
}
