// The texts the page receives when a command's arguments have the wrong shape.

#include <gmock/gmock.h>

#include "commands/patterns.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

// Pins the exact texts returned when a command's arguments cannot be decoded, and the cases where
// decoding is lenient. Two made-up commands in a table of their own cover the argument kinds and a
// five-field record; probe() looks one up and runs it with the fixture's app and database. The
// later tests send the same kinds of input to real commands through call(), ok() and error(), and
// look at the disk to show that a refused call left no database behind. Requests with repeated
// keys start as text and go through request_of(), so that the repetition is still there when the
// decoder sees it.
struct Probe {
  std::string name;
  std::int64_t count = 0;
  // May be absent from an object or null in an array; both give no value. In an array its place
  // must still be filled when later fields follow.
  std::optional<std::string> note;
  double quantity = 0;
  // The only field that can be left off the end of an array: ["a", 1, "n", 2.5] is accepted and
  // leaves this at 0.
  std::int64_t extra = 0;

  // This name is what the refusals show, as in "expected struct Probe with 5 elements".
  static constexpr decode::RequestForm kRequest{"Probe"};
  // The order of this tuple is also the order in which array elements are assigned, so moving an
  // entry changes what ["a", 1, null, 2.5] means.
  static constexpr auto fields() {
    return std::tuple{fields::field("name", &Probe::name), fields::field("count", &Probe::count),
                      fields::field("note", &Probe::note), fields::field("quantity", &Probe::quantity),
                      fields::field_with_default("extra", &Probe::extra)};
  }
};

// A command of every argument kind, wired through the same patterns as the real commands.
const commands::CommandTable& probe_table() {
  // Built on first use and then shared by the tests; filling it inside a lambda lets the finished
  // table be const.
  static const commands::CommandTable table = [] {
    commands::CommandTable built;
    // The types, the handler's parameters after the database and the key names at the end match by
    // position. The key order also decides which problem is reported first: empty arguments name
    // jobId, not term.
    commands::add_direct<std::int64_t, std::string, std::optional<std::string>, bool, std::vector<std::string>>(
        built, "probe_kinds",
        [](const AppHandle&, Database&, std::int64_t id, const std::string& term,
           const std::optional<std::string>& vendor, bool flag, const std::vector<std::string>& list) -> Result<Json> {
          // Echoes the decoded values so that a test can see them. The argument jobId comes back
          // as "id", and an empty vendor becomes JSON null.
          return Json{
              {"id", id}, {"term", term}, {"vendor", vendor ? Json(*vendor) : Json()}, {"flag", flag}, {"list", list}};
        },
        {"jobId", "term", "vendor", "flag", "list"});
    // The whole record sits under one argument key, "request". Returning it unchanged shows the
    // decoded fields, defaults included, once they are encoded again.
    commands::add_direct<Probe>(built, "probe_record",
                                [](const AppHandle&, Database&, const Probe& probe) -> Result<Probe> { return probe; },
                                {"request"});
    return built;
  }();
  return table;
}

class DecodingTest : public BackendTest {
 protected:
  // The command must be one of the two in probe_table(), because the lookup result is dereferenced
  // at once.
  commands::Reply probe(std::string_view command, const Json& arguments) {
    return (*probe_table().find(command))(app, database, arguments);
  }
};

// Arguments that decode without error. Each case below changes or removes one key of this, so a
// refusal can only come from that key.
const Json kValidKinds = {{"jobId", 7}, {"term", "x"}, {"vendor", nullptr}, {"flag", true}, {"list", Json::array()}};

TEST_F(DecodingTest, ArgumentKindsAnswerTheirExactTexts) {
  const std::string prefix = "invalid args `jobId` for command `probe_kinds`: ";
  struct Case {
    Json arguments;
    std::string expected;
  };
  // Numbers are judged by kind before range: 3.0 is refused as floating point although it is
  // whole, while 9223372036854775808, one above the largest i64, is an integer of the right type
  // with an invalid value. 1e20 is written out in full with ".0", and quotes, line breaks and
  // backslashes inside a string appear escaped. In a list, the text names the element that failed,
  // not the list.
  const std::vector<Case> cases = {
      {without(kValidKinds, "jobId"), prefix + "command probe_kinds missing required key jobId"},
      {with(kValidKinds, "jobId", 12.5), prefix + "invalid type: floating point `12.5`, expected i64"},
      {with(kValidKinds, "jobId", 1e20),
       prefix + "invalid type: floating point `100000000000000000000.0`, expected i64"},
      {with(kValidKinds, "jobId", 3.0), prefix + "invalid type: floating point `3.0`, expected i64"},
      {with(kValidKinds, "jobId", 9223372036854775808ull),
       prefix + "invalid value: integer `9223372036854775808`, expected i64"},
      {with(kValidKinds, "jobId", nullptr), prefix + "invalid type: null, expected i64"},
      {with(kValidKinds, "jobId", true), prefix + "invalid type: boolean `true`, expected i64"},
      {with(kValidKinds, "jobId", "12"), prefix + "invalid type: string \"12\", expected i64"},
      {with(kValidKinds, "jobId", "say \"hi\"\n\\"), prefix + R"(invalid type: string "say \"hi\"\n\\", expected i64)"},
      {with(kValidKinds, "jobId", Json::array({1})), prefix + "invalid type: sequence, expected i64"},
      {with(kValidKinds, "jobId", Json::object()), prefix + "invalid type: map, expected i64"},
      {with(kValidKinds, "term", nullptr),
       "invalid args `term` for command `probe_kinds`: invalid type: null, expected a string"},
      {with(kValidKinds, "term", -4),
       "invalid args `term` for command `probe_kinds`: invalid type: integer `-4`, expected a string"},
      {without(kValidKinds, "term"),
       "invalid args `term` for command `probe_kinds`: command probe_kinds missing required key term"},
      {with(kValidKinds, "vendor", 5),
       "invalid args `vendor` for command `probe_kinds`: invalid type: integer `5`, expected a string"},
      {with(kValidKinds, "flag", "true"),
       "invalid args `flag` for command `probe_kinds`: invalid type: string \"true\", expected a boolean"},
      {with(kValidKinds, "list", "a"),
       "invalid args `list` for command `probe_kinds`: invalid type: string \"a\", expected a sequence"},
      {with(kValidKinds, "list", Json::array({"a", 1})),
       "invalid args `list` for command `probe_kinds`: invalid type: integer `1`, expected a string"},
      // With two keys missing, only the first parameter's key is named.
      {Json::object(), prefix + "command probe_kinds missing required key jobId"},
  };
  for (const auto& c : cases) {
    auto reply = probe("probe_kinds", c.arguments);
    EXPECT_FALSE(reply.ok) << dump_json(c.arguments);
    // The refusal is itself a JSON string, so the whole text is compared, not a part of it.
    EXPECT_EQ(reply.value, Json(c.expected)) << dump_json(c.arguments);
  }
}

TEST_F(DecodingTest, TextOrNullTakesAbsentAndNullAsNoValueAndExtraKeysChangeNothing) {
  // The third case keeps the null vendor of kValidKinds and adds a key that the command does not
  // know.
  for (const Json& arguments : {without(kValidKinds, "vendor"), with(kValidKinds, "vendor", nullptr),
                                with(kValidKinds, "unrelated", Json::array({1, 2}))}) {
    auto reply = probe("probe_kinds", arguments);
    // Stops here on a refusal, since the value would then be an error text with no "vendor" member
    // to read.
    ASSERT_TRUE(reply.ok) << dump_json(reply.value);
    EXPECT_TRUE(reply.value["vendor"].is_null());
  }
  EXPECT_EQ(probe("probe_kinds", with(kValidKinds, "vendor", "Acme")).value["vendor"], "Acme");
  // The smallest i64 must pass unchanged. It is written as a subtraction because
  // 9223372036854775808 does not fit a long long before the minus sign is applied.
  EXPECT_EQ(probe("probe_kinds", with(kValidKinds, "jobId", -9223372036854775807LL - 1)).value["id"],
            -9223372036854775807LL - 1);
}

TEST_F(DecodingTest, RecordsDecodeFromObjectsAndArrays) {
  const std::string prefix = "invalid args `request` for command `probe_record`: ";
  struct Case {
    Json request;
    std::string expected;  // empty: accepted
  };
  // Objects match by name and ignore unknown keys; arrays match by position and need four or five
  // elements. Three elements fail because quantity has no default, and six fail with a different
  // text. The integer 2 is accepted for the floating-point quantity, but the string "1" is not
  // accepted for count.
  const std::vector<Case> cases = {
      {{{"name", "a"}, {"count", 1}, {"quantity", 1.5}}, ""},
      {{{"name", "a"}, {"count", 1}, {"quantity", 2}, {"unknown", "ignored"}}, ""},
      {Json::array({"a", 1, nullptr, 2.5}), ""},
      {Json::array({"a", 1, "n", 2.5, 9}), ""},
      {{{"count", 1}, {"quantity", 1}}, prefix + "missing field `name`"},
      {{{"name", "a"}, {"count", "1"}, {"quantity", 1}}, prefix + "invalid type: string \"1\", expected i64"},
      {{{"name", "a"}, {"count", 1}, {"quantity", "x"}}, prefix + "invalid type: string \"x\", expected f64"},
      {{{"name", "a"}, {"count", 1}, {"quantity", 1}, {"note", false}},
       prefix + "invalid type: boolean `false`, expected a string"},
      {Json::array({"a", 1, nullptr}), prefix + "invalid length 3, expected struct Probe with 5 elements"},
      {Json::array({"a", 1, nullptr, 1, 2, 3}), prefix + "invalid length 6, expected fewer elements in array"},
      {Json("a"), prefix + "invalid type: string \"a\", expected struct Probe"},
      {Json(nullptr), prefix + "invalid type: null, expected struct Probe"},
  };
  for (const auto& c : cases) {
    auto reply = probe("probe_record", {{"request", c.request}});
    if (c.expected.empty()) {
      EXPECT_TRUE(reply.ok) << dump_json(c.request) << " -> " << dump_json(reply.value);
    } else {
      EXPECT_FALSE(reply.ok) << dump_json(c.request);
      EXPECT_EQ(reply.value, Json(c.expected)) << dump_json(c.request);
    }
  }
  // Acceptance alone would not show where the elements went, so this compares the fields: the
  // third element lands in note, and the missing fifth leaves extra at 0.
  auto from_array = probe("probe_record", {{"request", Json::array({"a", 1, "n", 2.5})}});
  EXPECT_EQ(from_array.value, (Json{{"name", "a"}, {"count", 1}, {"note", "n"}, {"quantity", 2.5}, {"extra", 0}}));
}

TEST_F(DecodingTest, SettingListsFollowTheRecordRule) {
  const std::string prefix = "invalid args `settings` for command `save_settings`: ";
  struct Case {
    Json settings;
    std::string expected;
  };
  // A setting is a record of two fields, so it can be an object or a [key, value] array, and the
  // errors inside the list are those of a single record. The prefix names the argument "settings",
  // not the position of the bad element.
  const std::vector<Case> cases = {
      {Json::object(), prefix + "invalid type: map, expected a sequence"},
      {Json::array({"k"}), prefix + "invalid type: string \"k\", expected struct Setting"},
      {Json::array({Json::array({"k"})}), prefix + "invalid length 1, expected struct Setting with 2 elements"},
      {Json::array({Json::array({"k", "v", "w"})}), prefix + "invalid length 3, expected fewer elements in array"},
      {Json::array({{{"key", "k"}}}), prefix + "missing field `value`"},
      {Json::array({{{"key", "k"}, {"value", 1}}}), prefix + "invalid type: integer `1`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(error("save_settings", {{"settings", c.settings}}), c.expected);
  // Called without arguments, a real command reports its missing key in the same words as the
  // probe command.
  EXPECT_EQ(error("save_settings"), prefix + "command save_settings missing required key settings");
  // A refused call never reached its command: not even the database was created.
  EXPECT_FALSE(std::filesystem::exists(working_db()));

  // The first setting is positional; the second is an object with its keys in reverse order and an
  // unknown "x". Both must be stored.
  ok("save_settings",
     {{"settings", Json::array({Json::array({"k", "from array"}), {{"value", "v2"}, {"key", "k2"}, {"x", 1}}})}});
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key='k'"), "from array");
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key='k2'"), "v2");
}

TEST_F(DecodingTest, CommandNamesMatchExactly) {
  // Differences in case, one letter too many or too few, a leading space and an empty name: none
  // may be matched loosely to get_settings.
  for (const char* name : {"Get_settings", "GET_SETTINGS", "get_settingss", "get_setting", " get_settings", ""}) {
    auto reply = call(name);
    EXPECT_FALSE(reply.ok);
    // The name is put into the text as it was sent, so the empty one leaves two spaces between
    // "Command" and "not found".
    EXPECT_EQ(reply.value, Json("Command " + std::string(name) + " not found"));
  }
  EXPECT_FALSE(std::filesystem::exists(app_data())) << "an unknown command must not touch the data folder";
  // The exact name works, even with an argument it does not use. This comes after the folder check
  // because a command that runs may create the data folder.
  EXPECT_TRUE(call("get_settings", {{"anything", 1}}).ok);
}

// A request as the bridge parses it, every member kept as it was sent.
Json request_of(const std::string& text) {
  auto parsed = parse_request(text);
  // Throwing makes a typing mistake in a test's JSON fail as such, instead of passing for a
  // refusal by the decoder.
  if (!parsed) throw std::runtime_error(parsed.error());
  return *parsed;
}

TEST_F(DecodingTest, AFieldGivenTwiceIsRefusedExceptWhereItsLastValueCounts) {
  // The remaining members of a purchase request, without outer braces, so that they can follow the
  // two vendorName members in the case below.
  const std::string purchase =
      R"("vendorGstin":"","purchaseInvoiceNumber":"V-1","itemDescription":"Phone","hsnCode":"","serialNumber":"",)"
      R"("purchaseDate":"2024-04-01","quantity":1,"gstType":"intra","gstRateBasisPoints":0,"totalMinor":100)";
  struct Case {
    std::string command;
    std::string arguments;
    std::string duplicate;  // the field named in the refusal
  };
  // Each repeated value is acceptable by itself, so only the repetition can cause the refusal. The
  // two need not be adjacent (phone), may sit in a later list element (value), and a first value
  // of null still counts as given (id).
  const Case refused[] = {
      {"save_settings", R"({"settings":[{"key":"a","key":"b","value":"v"}]})", "key"},
      {"save_settings", R"({"settings":[{"key":"a","value":"v"},{"value":"w","key":"b","value":"x"}]})", "value"},
      {"create_purchase", R"({"request":{"vendorName":"A","vendorName":"B",)" + purchase + "}}", "vendorName"},
      {"register_owner",
       R"({"request":{"ownerName":"A","firmName":"F","address":"X","phone":"1","username":"u","password":"p",)"
       R"("gstEnabled":false,"gstEnabled":true}})",
       "gstEnabled"},
      {"create_invoice",
       R"({"request":{"jobId":1,"documentType":"invoice","description":"x","subtotalMinor":1,"discountMinor":0,)"
       R"("taxRateBasisPoints":0,"paymentStatus":"paid","roundOffMinor":0,"roundOffMinor":5}})",
       "roundOffMinor"},
      {"create_estimate",
       R"({"request":{"customerName":"A","phone":"1","itemsJson":"[1]","totalMinor":1,"gstEnabled":false,"phone":"2"}})",
       "phone"},
      {"save_item_master",
       R"({"request":{"name":"Cable","hsnCode":"","gstRateBasisPoints":0,"saleRateMinor":0,"id":null,"id":4}})", "id"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.arguments);
    // The refusal names the argument that holds the record, and save_settings is the only command
    // here that does not call it "request".
    const std::string key = c.command == "save_settings" ? "settings" : "request";
    EXPECT_EQ(error(c.command, request_of(c.arguments)),
              "invalid args `" + key + "` for command `" + c.command + "`: duplicate field `" + c.duplicate + "`");
  }
  // Nothing reached a command: the database was never opened.
  EXPECT_FALSE(std::filesystem::exists(working_db()));

  // A wrong value whose key sorts first is named before a repeated field; an unknown key may repeat.
  EXPECT_EQ(error("save_settings", request_of(R"({"settings":[{"value":"v","key":1,"value":"w"}]})")),
            "invalid args `settings` for command `save_settings`: invalid type: integer `1`, expected a string");
  ok("save_settings", request_of(R"({"settings":[{"key":"k","value":"v","note":1,"note":2}]})"));

  // The job records and the records decoded by their rules count a repeated field once, with its last
  // value, whatever the first one held; so does a repeated argument key.
  const Json job = ok("create_job", request_of(R"({"request":{"customerName":5,"customerName":"Second","phone":"1",)"
                                               R"("deviceType":"Tab","issueDescription":"x","priority":"normal"}})"));
  // The job was created with customerName 5 and then "Second"; the number would have been refused
  // had it counted. Getting this job back also shows that the last jobId was used and not 99.
  EXPECT_EQ(ok("get_job_detail", request_of(R"({"jobId":99,"jobId":)" + job["id"].dump() + "}"))["customerName"],
            "Second");
  // The first email is a number, which is no valid text, yet the call succeeds because the null
  // after it replaces it.
  EXPECT_EQ(ok("create_customer",
               request_of(R"({"request":{"name":"A","phone":"2","name":"B","email":1,"email":null}})"))["name"],
            "B");
  ok("add_outsource_record",
     request_of(R"({"request":{"jobId":0,"jobId":)" + job["id"].dump() +
                R"(,"agencyName":"Lab","itemDescription":"Board","workDetails":"Fix",)"
                R"("sentAt":"2024-01-01","chargeMinor":-1,"chargeMinor":10,"paymentStatus":"paid"}})"));
  // Finding the record under the real job, with a charge of 10, shows that the earlier jobId 0 and
  // charge -1 were both dropped.
  EXPECT_EQ(ok("job_outsource_records", {{"jobId", job["id"]}})[0]["chargeMinor"], 10);
  // Here the first jobId is not even a number, so the call can only succeed if the replaced value
  // is never checked.
  ok("update_job", request_of(R"({"request":{"jobId":"x","jobId":)" + job["id"].dump() +
                              R"(,"customerName":"Third","phone":"1","deviceType":"Tab","issueDescription":"x",)"
                              R"("priority":"normal","priority":"high"}})"));
  EXPECT_EQ(ok("get_job_detail", {{"jobId", job["id"]}})["priority"], "high");
}

}  // namespace
}  // namespace orvo::testing
