// The test host's protocol, which outside checks and browser tests rely on.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "test_support.hpp"

// Runs the real orvo-host program as a child process and checks the JSON lines it answers with.
// run_host() passes the input as a file on standard input, waits for the program to exit and then
// reads its output file. Each test has its own temporary data home, so no run sees another's
// database.
extern char** environ;

namespace orvo::testing {
namespace {

// Runs orvo-host with XDG_DATA_HOME set, feeds it the input and returns its output lines.
std::vector<std::string> run_host(const std::filesystem::path& data_home, const std::string& input) {
  const auto input_file = data_home / "input.jsonl";
  const auto output_file = data_home / "output.jsonl";
  // The temporary stream closes at the end of this statement, so the input is fully on disk before
  // the child opens it.
  std::ofstream(input_file, std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
  // With plain files on both sides, neither process can block on a full pipe, however long the
  // input is.
  posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The child gets only these two variables and inherits nothing from the environment of the test
  // run.
  std::vector<std::string> environment{"XDG_DATA_HOME=" + data_home.string(), "HOME=" + data_home.string()};
  std::vector<char*> envp;
  // envp points into these strings, so the vector must stay unchanged until the child is started.
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(ORVO_HOST_PATH), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, ORVO_HOST_PATH, &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host must survive every line";
  std::ifstream output(output_file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(output, line);) lines.push_back(line);
  return lines;
}

TEST(TestHost, AnswersEveryLineAndGoesOn) {
  TempDir home;
  // Valid so far as it goes, but nested 100000 deep: the host must answer with an error instead of
  // exhausting its stack.
  const std::string deep(100000, '[');
  const auto lines =
      run_host(home.path(),
               "{\"id\":1,\"cmd\":\"get_settings\",\"args\":{}}\n"
               "not json\n"
               "{\"id\":2}\n"
               "\n" +
                   deep + "\n" +
                   "{\"id\":3,\"cmd\":\"Get_Settings\"}\n"
                   "{\"id\":\"x\",\"cmd\":\"save_settings\",\"args\":{\"settings\":{}}}\n"
                   "{\"id\":5,\"cmd\":\"save_settings\",\"args\":{\"settings\":[[\"currency\",\"USD\"]]}}\n");
  // Eight lines go in and seven answers come out, because the empty line gets none.
  ASSERT_EQ(lines.size(), 7u);
  const auto first = Json::parse(lines[0]);
  // An id comes back as it was sent, number or string; lines that cannot be parsed are answered
  // with a null id.
  EXPECT_EQ(first["id"], 1);
  EXPECT_EQ(first["ok"].size(), 12u);
  EXPECT_THAT(lines[1], ::testing::StartsWith(R"({"id":null,"error":"request is not JSON: )"));
  EXPECT_EQ(lines[2], R"({"id":2,"error":"request has no command name \"cmd\""})");
  EXPECT_EQ(lines[3], R"({"id":null,"error":"request is not JSON: recursion limit exceeded"})");
  EXPECT_EQ(lines[4], R"({"id":3,"error":"Command Get_Settings not found"})");
  EXPECT_EQ(
      lines[5],
      R"({"id":"x","error":"invalid args `settings` for command `save_settings`: invalid type: map, expected a sequence"})");
  EXPECT_EQ(lines[6], R"({"id":5,"ok":null})");
  EXPECT_TRUE(std::filesystem::exists(home.path() / "com.orvo.calverovessa" / "zarn_data" / "zarn.db"))
      << "the data folder comes from XDG_DATA_HOME";
}

TEST(TestHost, KeepsARepeatedMemberForTheDecoderToRefuse) {
  TempDir home;
  // Had the host merged the two "key" members while reading the line, the decoder would have had
  // nothing to refuse.
  const auto lines =
      run_host(home.path(), R"({"id":1,"cmd":"save_settings","args":{"settings":[{"key":"a","key":"b","value":"v"}]}})"
                            "\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            R"({"id":1,"error":"invalid args `settings` for command `save_settings`: duplicate field `key`"})");
}

}  // namespace
}  // namespace orvo::testing
