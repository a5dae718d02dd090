// The command table as the build writes it for the page: each command's name, kind and argument keys, taken
// from the table the dispatcher answers with. The page's tests hold its `api` and its held lists to that
// file, so what it says must be what the dispatcher does.

#include <gmock/gmock.h>

#include <fstream>

#include "commands/patterns.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

Result<void> take_nothing(sqlite::Connection&) { return {}; }
Result<void> take_two(sqlite::Connection&, std::int64_t, const std::string&) { return {}; }

TEST(CommandTable, EachPatternWritesItsKindAndItsKeysInTheOrderOfTheParameters) {
  commands::CommandTable table;
  commands::add_write(table, "b_write", &take_two, {"jobId", "status"});
  commands::add_read(table, "a_read", &take_nothing);
  commands::add_direct<std::string>(
      table, "c_dialog", [](const AppHandle&, Database&, const std::string&) { return Result<void>{}; }, {"filename"},
      commands::CommandKind::Dialog);
  EXPECT_EQ(commands::contracts_json(table), Json::parse(R"([
    {"name": "a_read", "kind": "read", "keys": []},
    {"name": "b_write", "kind": "write", "keys": ["jobId", "status"]},
    {"name": "c_dialog", "kind": "dialog", "keys": ["filename"]}
  ])"));
}

class WrittenCommandTable : public BackendTest {
 protected:
  static Json written() {
    std::ifstream file(ORVO_COMMAND_TABLE_PATH);
    return Json::parse(file);
  }
};

TEST_F(WrittenCommandTable, IsTheTableTheDispatcherAnswersWith) {
  const Json table = written();
  const Json live = commands::contracts_json(commands::command_table());
  ASSERT_EQ(table.size(), live.size()) << "the build wrote an older table";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto name = table[i]["name"].get<std::string>();
    SCOPED_TRACE(name);
    EXPECT_EQ(table[i], live[i]) << "the build wrote an older table";
    // Decoding stops at the first key, which every command requires: a command asked without its arguments
    // names it, and runs nothing (a dialog opens no dialog).
    if (table[i]["keys"].empty()) continue;
    const auto key = table[i]["keys"][0].get<std::string>();
    EXPECT_EQ(error(name), fmt::format("invalid args `{}` for command `{}`: command {} missing required key {}", key,
                                       name, name, key));
  }
}

}  // namespace
}  // namespace orvo::testing
