// The back end answers exactly the commands the page knows, each with its step pattern. The list is shared
// with the page's test of its `api` object, so the two sides are checked against one table.

#include <gmock/gmock.h>

#include <fstream>

#include "commands/command_table.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

const char* kind_name(commands::CommandKind kind) {
  switch (kind) {
    case commands::CommandKind::Read:
      return "read";
    case commands::CommandKind::Write:
      return "write";
    case commands::CommandKind::Direct:
      return "direct";
    case commands::CommandKind::Backup:
      return "backup";
    case commands::CommandKind::Restore:
      return "restore";
    case commands::CommandKind::Dialog:
      return "dialog";
  }
  return "?";
}

TEST(CommandTable, HasTheFiftyEightCommandsWithTheirPatterns) {
  std::ifstream file(ORVO_COMMAND_TABLE_PATH);
  const Json expected = Json::parse(file);
  std::map<std::string, std::string> want;
  for (const auto& [kind, names] : expected.items())
    for (const auto& name : names) want[name.get<std::string>()] = kind;
  ASSERT_EQ(want.size(), 58u);
  EXPECT_EQ(expected["read"].size(), 23u);
  EXPECT_EQ(expected["write"].size(), 27u);

  std::map<std::string, std::string> have;
  for (const auto& [name, kind] : commands::command_table().entries()) have[name] = kind_name(kind);
  EXPECT_EQ(have, want);
}

}  // namespace
}  // namespace orvo::testing
