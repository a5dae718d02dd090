// Starting other programs: arguments reach them whole, a hung program is killed with everything it started,
// and a program that is not waited for does not hold the caller up.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>

#include "platform/fakes.hpp"
#include "platform/process.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// Whether a process still runs (a zombie waiting for a parent that does not reap it counts as gone).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  if (!(stat >> pid_field >> name >> state)) return false;
  return state != "Z" && state != "X";
}

class ProcessTest : public ::testing::Test {
 protected:
  TempDir temp;
  FakePrograms fakes{temp.path() / "bin"};
};

TEST_F(ProcessTest, ArgumentsAndOutputPassUnchangedAndTheExitStatusIsKept) {
  fakes.add("echo-args", fakes.record_line("echo-args") + "\nprintf ' out\\n\\377'\nprintf 'warned' >&2\nexit 3");
  const std::vector<std::string> arguments = {"a b", "", "it's", "$(touch /tmp/x) `id` ; | *", "line\nbreak", "-n"};
  auto outcome = platform::run_program("echo-args", arguments, {.capture_output = true, .capture_error_output = true});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exit_code, 3);
  EXPECT_FALSE(outcome->timed_out);
  EXPECT_EQ(outcome->output, " out\n\xff");
  EXPECT_EQ(outcome->error_output, "warned");
  EXPECT_EQ(*fakes.arguments("echo-args"), arguments);

  outcome = platform::run_program("echo-args", arguments, {.capture_output = true});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->error_output, "") << "not asked for";
}

TEST_F(ProcessTest, OutputLargerThanAPipeHoldsIsReadWholeAndOnlyTheEndOfTheErrorOutputIsKept) {
  // More than a pipe buffer is still in flight when the program ends, on both streams at once.
  fakes.add("chatty",
            "/usr/bin/head -c 1000000 /dev/zero | /usr/bin/tr '\\0' x\nprintf end\n"
            "/usr/bin/head -c 200000 /dev/zero | /usr/bin/tr '\\0' y >&2\nprintf 'last words' >&2");
  auto outcome = platform::run_program("chatty", {}, {.capture_output = true, .capture_error_output = true});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exit_code, 0);
  EXPECT_EQ(outcome->output, std::string(1000000, 'x') + "end");
  EXPECT_EQ(outcome->error_output, std::string(64 * 1024 - 10, 'y') + "last words");
}

TEST_F(ProcessTest, AMissingProgramIsAnErrorNotAnExitStatus) {
  EXPECT_FALSE(platform::run_program("orvo-no-such-program", {}));
  EXPECT_FALSE(platform::start_program("orvo-no-such-program", {}));
  EXPECT_FALSE(platform::find_program("orvo-no-such-program"));
  fakes.add("here", "exit 0");
  EXPECT_EQ(platform::find_program("here"), fakes.folder() / "here");

  // Found, but its interpreter is missing: the exec fails, and that is reported, not a silent start.
  fakes.add("broken", "");
  write_bytes(fakes.folder() / "broken", "#!/nonexistent/interpreter\n");
  EXPECT_FALSE(platform::run_program("broken", {}));
  EXPECT_FALSE(platform::start_program("broken", {}));
  EXPECT_FALSE(platform::start_program((fakes.folder() / "broken").string(), {}));
  EXPECT_TRUE(platform::start_program((fakes.folder() / "here").string(), {}));
}

TEST_F(ProcessTest, AHungProgramIsKilledWithWhatItStartedAtTheTimeout) {
  const auto pid_file = temp.path() / "grandchild.pid";
  // The grandchild keeps the output pipe open too, so reading must give up at the deadline as well.
  fakes.add("hang", "/bin/sleep 30 &\necho $! > '" + pid_file.string() + "'\nwait");
  for (bool capture : {false, true}) {
    SCOPED_TRACE(capture ? "capturing output" : "output discarded");
    const auto started = Clock::now();
    auto outcome =
        platform::run_program("hang", {}, {.timeout = std::chrono::milliseconds(300), .capture_output = capture});
    const auto took = Clock::now() - started;
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->timed_out);
    EXPECT_FALSE(outcome->exit_code);
    EXPECT_LT(took, std::chrono::seconds(5));
    const pid_t grandchild = std::stoi(read_bytes(pid_file));
    for (auto give_up = Clock::now() + std::chrono::seconds(2); running(grandchild) && Clock::now() < give_up;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(running(grandchild)) << "the program's own children go with it";
  }
}

TEST_F(ProcessTest, AProgramThatEndedIsNotWaitedForPastItsEndAndItsLeftoversAreStopped) {
  const auto pid_file = temp.path() / "leftover.pid";
  // The leftover holds the output pipe open too: the program's end, not the pipe's, ends the wait.
  fakes.add("leave-behind", "/bin/sleep 30 &\necho $! > '" + pid_file.string() + "'\necho done\nexit 0");
  for (bool capture : {false, true}) {
    SCOPED_TRACE(capture ? "capturing output" : "output discarded");
    const auto started = Clock::now();
    auto outcome = platform::run_program("leave-behind", {}, {.capture_output = capture});
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->exit_code, 0);
    EXPECT_EQ(outcome->output, capture ? "done\n" : "");
    const pid_t leftover = std::stoi(read_bytes(pid_file));
    for (auto give_up = Clock::now() + std::chrono::seconds(2); running(leftover) && Clock::now() < give_up;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(running(leftover));
  }
}

TEST_F(ProcessTest, AStartedProgramIsNotWaitedFor) {
  fakes.add("slow", "/bin/sleep 0.5\n" + fakes.record_line("slow"));
  const auto started = Clock::now();
  ASSERT_TRUE(platform::start_program("slow", {"https://wa.me/91"}));
  EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(400));
  EXPECT_FALSE(fakes.arguments("slow"));
  auto arguments = fakes.arguments("slow", /*wait=*/true);
  ASSERT_TRUE(arguments);
  EXPECT_THAT(*arguments, ElementsAre("https://wa.me/91"));
}

TEST_F(ProcessTest, AStartedProgramInheritsNothingButNullStandardStreamsAndLeadsItsOwnSession) {
  const int leaked = ::open("/dev/zero", O_RDONLY);  // without close-on-exec
  ASSERT_GE(leaked, 0);
  const auto pid_file = temp.path() / "sleeper.pid";
  fakes.add("sleeper", "echo $$ > '" + pid_file.string() + ".part' && /bin/mv '" + pid_file.string() + ".part' '" +
                           pid_file.string() + "'\nexec /bin/sleep 5");
  ASSERT_TRUE(platform::start_program("sleeper", {}));
  ::close(leaked);
  for (auto give_up = Clock::now() + std::chrono::seconds(5); !fs::exists(pid_file) && Clock::now() < give_up;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const pid_t pid = std::stoi(read_bytes(pid_file));
  const fs::path proc = "/proc/" + std::to_string(pid);
  // Past the script's exec, so only what the program itself was given is open.
  for (auto give_up = Clock::now() + std::chrono::seconds(5);
       read_bytes(proc / "comm") != "sleep\n" && Clock::now() < give_up;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  // The loader of the new program opens its libraries for a moment after the exec; a descriptor handed down
  // would stay open, so it is still there when the wait gives up.
  const std::map<std::string, std::string> null_streams{{"0", "/dev/null"}, {"1", "/dev/null"}, {"2", "/dev/null"}};
  std::map<std::string, std::string> descriptors;
  for (auto give_up = Clock::now() + std::chrono::seconds(5);;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    descriptors.clear();
    for (const auto& entry : fs::directory_iterator(proc / "fd")) {
      std::error_code gone;
      descriptors[entry.path().filename()] = fs::read_symlink(entry, gone);
    }
    if (descriptors == null_streams || Clock::now() > give_up) break;
  }
  EXPECT_EQ(descriptors, null_streams);
  std::ifstream stat(proc / "stat");
  std::string pid_field, name, state, parent, group, session;
  stat >> pid_field >> name >> state >> parent >> group >> session;
  EXPECT_EQ(session, std::to_string(pid));
  ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace orvo::testing
