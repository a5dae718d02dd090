// The cost of checking the login password in its current stored form, through the command the login screen
// calls, beside one SHA-256 pass (the cost of the older form) measured in the same run. The check must stay
// under a second; the program fails when it does not.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "commands/dispatcher.hpp"
#include "core/app_handle.hpp"
#include "repositories/account/password_hash.hpp"

namespace {

using orvo::Json;

constexpr double kLimitSeconds = 1.0;
// Used both to set the password and to check it, so the two calls always agree.
const std::string kPassword = "Kochi service 2024";

// A temporary shop on disk that answers commands in-process through the dispatcher. Its
// constructor needs both commands in this order: the owner is registered with an empty password,
// then the password is set by its own command, so there is a stored form to check.
class BenchShop {
 public:
  BenchShop() : app_(make_folder(), nullptr) {
    run("register_owner", {{"request",
                            {{"ownerName", "Asha"},
                             {"firmName", "Menon Mobile Care"},
                             {"address", "Kochi"},
                             {"phone", "9847000000"},
                             {"username", "owner"},
                             {"password", ""},
                             {"gstEnabled", false}}}});
    run("set_login_password", {{"password", kPassword}});
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~BenchShop() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  Json run(std::string_view command, const Json& arguments) {
    auto reply = orvo::commands::invoke_handler(app_, database_, command, arguments);
    // An empty reply means the command is unknown, while a reply without ok carries the command's
    // own error; either ends the program, since no timing would mean anything after it.
    if (!reply || !reply->ok) {
      std::fprintf(stderr, "%.*s failed: %s\n", static_cast<int>(command.size()), command.data(),
                   reply ? orvo::dump_json(reply->value).c_str() : "no such command");
      std::exit(1);
    }
    return reply->value;
  }

 private:
  std::filesystem::path make_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvo-login-bench-XXXXXX";
    // mkdtemp writes the real name over the six X's in place, so pattern is the created folder
    // afterwards.
    if (!mkdtemp(pattern.data())) std::exit(1);
    root_ = pattern;
    return root_ / "com.orvo.calverovessa";
  }

  // Must stay declared before app_: members are initialized in declaration order, and
  // make_folder() assigns root_ while app_ is being built.
  std::filesystem::path root_;
  orvo::AppHandle app_;
  orvo::Database database_;
};

// Built on the first call and kept for later ones, so registration happens once, and not at all
// when only the SHA-256 benchmark is selected.
BenchShop& shop() {
  static BenchShop instance;
  return instance;
}

void BM_VerifyLoginPassword(benchmark::State& state) {
  for (auto _ : state) {
    Json matches = shop().run("verify_login_password", {{"password", kPassword}});
    if (matches != true) state.SkipWithError("the stored password did not verify");
  }
}
BENCHMARK(BM_VerifyLoginPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneSha256Pass(benchmark::State& state) {
  for (auto _ : state) {
    auto digest = orvo::repositories::accounts::legacy_password_digest("1712345678901234567", kPassword);
    benchmark::DoNotOptimize(digest);
  }
}
BENCHMARK(BM_OneSha256Pass)->Unit(benchmark::kNanosecond)->UseRealTime();

// Keeps each benchmark's time per iteration, in seconds, for the summary.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // The adjusted time is per iteration in the run's own unit, and the multiplier is units per
  // second: 250 ms / 1000 gives 0.25 s. Aggregates and failed runs are left out; with repetitions
  // the last one stays.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // The keys are bare function names, without the "/real_time" suffix that UseRealTime adds to the
  // displayed name.
  const auto verify = reporter.seconds.find("BM_VerifyLoginPassword");
  const auto sha = reporter.seconds.find("BM_OneSha256Pass");
  if (verify == reporter.seconds.end() || sha == reporter.seconds.end()) return 0;  // filtered out
  std::printf(
      "\nverify_login_password (PBKDF2-HMAC-SHA256, %d iterations): %.1f ms, limit %.0f ms: %.2f of the limit\n",
      orvo::repositories::accounts::kPasswordIterations, verify->second * 1e3, kLimitSeconds * 1e3,
      verify->second / kLimitSeconds);
  std::printf("one SHA-256 pass (older form): %.0f ns; the check costs %.0f times as much\n", sha->second * 1e9,
              verify->second / sha->second);
  // Exactly one second already fails; 0.25 s prints as 250.0 ms, 0.25 of the limit, and passes.
  if (verify->second >= kLimitSeconds) {
    std::printf("FAIL: the check takes a second or more\n");
    return 1;
  }
  return 0;
}
