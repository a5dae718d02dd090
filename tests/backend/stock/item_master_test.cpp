// The item master: saving by name and by id, its refusals, and the entries the seed adds from purchases.

#include <gmock/gmock.h>

#include "stock/support.hpp"

namespace orvo::testing {
namespace {

// Saves entries through the save_item_master command and reads them back with list_item_master,
// comparing replies, error texts and, where needed, the stored rows. The first tests save entries
// directly; the later ones create or write purchases and expect the next command to have added the
// missing entries. Those later tests depend on order: a purchase row is written first, and the
// listing that follows both opens the database, which runs the seed, and shows its result. Rows
// written through raw_db bypass the checks of the commands, which lets a test set up states that
// no command would store.
class ItemMasterTest : public StockTest {
 protected:
  // Starts from a valid request and lays the changes over it, so a test names just the fields it
  // cares about. A change can replace a field or add one the base lacks, such as id or
  // serialNumbers, but cannot remove one.
  static Json item_request(Json changes = Json::object()) {
    Json request = {
        {"name", "Phone case"}, {"hsnCode", "3926"}, {"gstRateBasisPoints", 1800}, {"saleRateMinor", 29900}};
    for (auto it = changes.begin(); it != changes.end(); ++it) request[it.key()] = it.value();
    return request;
  }
  Json save(Json changes = Json::object()) {
    return ok("save_item_master", {{"request", item_request(std::move(changes))}});
  }
  std::string refusal(Json changes) {
    return error("save_item_master", {{"request", item_request(std::move(changes))}});
  }
  std::vector<std::string> names() {
    std::vector<std::string> listed;
    for (const auto& item : ok("list_item_master")) listed.push_back(item["name"].get<std::string>());
    return listed;
  }
  // Matches the exact spelling, letter case and blanks included, and gives a JSON null when no
  // entry has it.
  Json entry_named(const std::string& name) {
    for (const auto& item : ok("list_item_master"))
      if (item["name"] == name) return item;
    return nullptr;
  }
};

TEST_F(ItemMasterTest, InsertsAnEntryWithItsFieldsInOrder) {
  const Json saved =
      save({{"name", "  Phone case "}, {"hsnCode", ""}, {"serialNumbers", {" A1 ", "", "B2", "N/A", "C\nD"}}});
  EXPECT_EQ(saved["name"], "Phone case");
  EXPECT_EQ(saved["hsnCode"], "");
  EXPECT_EQ(saved["gstRateBasisPoints"], 1800);
  EXPECT_EQ(saved["saleRateMinor"], 29900);
  // Each element is one serial number: not split at line breaks, and "N/A" is kept.
  EXPECT_EQ(saved["serialNumbers"], Json::array({"A1", "B2", "N/A", "C\nD"}));
  std::vector<std::string> keys;
  for (auto it = saved.begin(); it != saved.end(); ++it) keys.push_back(it.key());
  EXPECT_THAT(keys,
              ::testing::ElementsAre("id", "name", "hsnCode", "gstRateBasisPoints", "saleRateMinor", "serialNumbers"));
  // The listing returns an entry in the same form as the reply to its save, id and key order
  // included.
  EXPECT_EQ(ok("list_item_master"), Json::array({saved}));
  // The column holds compact JSON text, in which the line break inside the last serial number is
  // written as an escape.
  EXPECT_EQ(scalar("SELECT serial_numbers_json FROM item_master"), "[\"A1\",\"B2\",\"N/A\",\"C\\nD\"]");
}

TEST_F(ItemMasterTest, SavingByNameUpdatesTheEntryOfThatNameInAnyCase) {
  const Json first = save({{"name", "phone case"}, {"serialNumbers", {"X"}}});
  const Json second =
      save({{"name", "Phone Case"}, {"hsnCode", "39"}, {"gstRateBasisPoints", 1200}, {"saleRateMinor", 0}});
  // The same id together with a list of one entry shows that the row was changed in place, not
  // replaced or doubled.
  EXPECT_EQ(second["id"], first["id"]);
  EXPECT_EQ(second["name"], "phone case");  // the stored name keeps its letter case
  EXPECT_EQ(second["hsnCode"], "39");
  EXPECT_EQ(second["gstRateBasisPoints"], 1200);
  EXPECT_EQ(second["serialNumbers"], Json::array());  // left out means an empty list
  EXPECT_EQ(ok("list_item_master").size(), 1u);
}

TEST_F(ItemMasterTest, EditsAnEntryById) {
  const auto cover = save({{"name", "Cover"}})["id"];
  save({{"name", "Charger"}});
  // The name belongs to Charger in another letter case, so the clash check ignores case too.
  EXPECT_EQ(refusal({{"id", cover}, {"name", "CHARGER"}}),
            "Invalid request: Another item already uses this name. Choose a different item name");
  // The only entry using this name is the one being edited, so there is no clash. Unlike a save by
  // name, an edit by id stores the new letter case.
  const Json renamed = save({{"id", cover}, {"name", "COVER"}, {"saleRateMinor", 100}});
  EXPECT_EQ(renamed["id"], cover);
  EXPECT_EQ(renamed["name"], "COVER");
  EXPECT_EQ(renamed["saleRateMinor"], 100);
  EXPECT_EQ(save({{"id", cover}, {"name", "Back cover"}})["name"], "Back cover");
  EXPECT_THAT(names(), ::testing::ElementsAre("Back cover", "Charger"));
}

TEST_F(ItemMasterTest, RefusesEachInvalidRequestAndStoresNothing) {
  // The code is judged as sent: a leading blank is enough to refuse it, whereas names and serial
  // numbers are trimmed first.
  const std::string hsn = "Invalid request: HSN code must contain numbers only";
  const std::string rates = "Invalid request: Enter a valid GST rate and sale rate";
  // Nearly every case spoils one field of a valid request, which ties the message to that field.
  // The last one spoils two and shows that the name is checked before the HSN code. The serial
  // number cases differ only in blanks or letter case, beyond ASCII too.
  const std::pair<Json, std::string> cases[] = {
      {{{"name", " \u00a0"}}, "Invalid request: Item name is required"},
      {{{"hsnCode", " 3926"}}, hsn},
      {{{"hsnCode", "39 26"}}, hsn},
      {{{"hsnCode", "39a"}}, hsn},
      {{{"gstRateBasisPoints", 1500}}, rates},
      {{{"saleRateMinor", -1}}, rates},
      {{{"serialNumbers", {"A1", " a1 "}}}, "Invalid request: Enter each serial number only once for this item"},
      {{{"serialNumbers", {"\u00c9X", "\u00e9x"}}},
       "Invalid request: Enter each serial number only once for this item"},
      {{{"id", 77}}, "Invalid request: The item being edited no longer exists"},
      {{{"name", ""}, {"hsnCode", "x"}}, "Invalid request: Item name is required"},
  };
  for (const auto& [changes, expected] : cases) {
    SCOPED_TRACE(dump_json(changes));
    EXPECT_EQ(refusal(changes), expected);
  }
  EXPECT_EQ(ok("list_item_master"), Json::array());
  // Written out by hand because item_request would fill in the missing hsnCode.
  EXPECT_THAT(error("save_item_master", {{"request", {{"name", "X"}}}}),
              ::testing::HasSubstr("missing field `hsnCode`"));
}

TEST_F(ItemMasterTest, AcceptsRateZeroAndTheArrayForm) {
  // The values are taken by position: id, name, hsnCode, then the two rates. The null id makes
  // this a new entry, and the serial list at the end may be left out.
  const Json saved = ok("save_item_master", {{"request", Json::array({nullptr, "Service kit", "", 0, 0})}});
  EXPECT_EQ(saved["name"], "Service kit");
  EXPECT_EQ(saved["serialNumbers"], Json::array());
}

TEST_F(ItemMasterTest, ListsByNameIgnoringLetterCase) {
  save({{"name", "cherry"}});
  save({{"name", "Banana"}});
  save({{"name", "apple"}});
  // Plain byte order would put Banana first, since capitals sort before small letters.
  EXPECT_THAT(names(), ::testing::ElementsAre("apple", "Banana", "cherry"));
}

TEST_F(ItemMasterTest, AStoredSerialListThatIsNotAnArrayOfTextsFailsTheList) {
  save({{"name", "Broken"}});
  auto db = raw_db();
  // The text is valid JSON and an array, but its element is a number. One such row makes the whole
  // listing fail; it is not skipped or read as empty.
  ASSERT_TRUE(sqlite::execute(db, "UPDATE item_master SET serial_numbers_json='[1]'"));
  EXPECT_THAT(error("list_item_master"), ::testing::StartsWith("Database error: "));
}

// ---- The seed: every purchased item description gains an entry at the next opening

TEST_F(ItemMasterTest, APurchaseOfANewItemAddsItsEntry) {
  create_purchase({{"itemDescription", "Tempered glass"}, {"saleRateMinor", 19900}, {"serialNumber", "G1"}});
  const Json entry = entry_named("Tempered glass");
  // Stops here when the entry is absent, because indexing a const null Json by key is an error in
  // itself.
  ASSERT_TRUE(entry.is_object());
  EXPECT_EQ(entry["hsnCode"], "");  // GST mode is off, so the purchase stored none
  EXPECT_EQ(entry["saleRateMinor"], 19900);
  // The serial number G1 stays with the purchase and is not copied to the entry.
  EXPECT_EQ(entry["serialNumbers"], Json::array());

  // Another purchase of the same product in another letter case adds nothing; an existing entry is kept.
  save({{"name", "Charger"}, {"saleRateMinor", 500}});
  create_purchase({{"itemDescription", "TEMPERED GLASS"}});
  create_purchase({{"itemDescription", "charger"}, {"saleRateMinor", 900}});
  EXPECT_THAT(names(), ::testing::ElementsAre("Charger", "Tempered glass"));
  EXPECT_EQ(entry_named("Charger")["saleRateMinor"], 500);
}

// Purchases written by another program between two openings of this one: the seed at the next opening
// groups them and takes the largest HSN code, rate and sale rate of the product.
TEST_F(ItemMasterTest, PurchasesWrittenTogetherElsewhereSeedTheLargestValues) {
  // No command has run yet in this test, so the tables must be made before the raw insert.
  ensure_database();
  auto db = raw_db();
  ASSERT_TRUE(sqlite::execute(
      db,
      "INSERT INTO purchases(vendor_name,purchase_invoice_number,item_description,hsn_code,serial_number,purchase_date,"
      "gst_type,gst_rate_basis_points,taxable_minor,total_minor,sale_rate_minor) VALUES"
      "('V','1','Modem','8471','','2024-01-01','intra',1800,1,1,300),"
      "('V','2','modem','8517','','2024-01-01','intra',500,1,1,700)"));
  const Json modem = ok("list_item_master")[0];
  // Each column takes its own maximum, so the entry mixes both rows: 8517 and 700 come from the
  // second, 1800 from the first.
  EXPECT_EQ(modem["hsnCode"], "8517");
  EXPECT_EQ(modem["gstRateBasisPoints"], 1800);
  EXPECT_EQ(modem["saleRateMinor"], 700);
}

TEST_F(ItemMasterTest, ARenamedOrDeletedEntryOfAPurchasedItemComesBack) {
  create_purchase({{"itemDescription", "Battery"}});
  const auto id = entry_named("Battery")["id"];
  save({{"id", id}, {"name", "Battery"}, {"hsnCode", "85"}});  // editing other fields keeps it single
  EXPECT_THAT(names(), ::testing::ElementsAre("Battery"));

  // The purchase still says Battery, and after the rename no entry has that name, so the next
  // opening adds one beside the renamed entry.
  save({{"id", id}, {"name", "Li-ion battery"}});
  EXPECT_THAT(names(), ::testing::ElementsAre("Battery", "Li-ion battery"));

  auto db = raw_db();
  ASSERT_TRUE(sqlite::execute(db, "DELETE FROM item_master"));
  // Li-ion battery does not return, as no purchase carries that description.
  EXPECT_THAT(names(), ::testing::ElementsAre("Battery"));
}

TEST_F(ItemMasterTest, ARenamedPurchaseAddsItsNewDescription) {
  const auto id = purchase_id({{"itemDescription", "Adapter"}});
  ok("update_purchase", {{"purchaseId", id}, {"request", purchase_request({{"itemDescription", "USB-C adapter"}})}});
  // The seed only adds: the entry of the old description stays although no purchase uses it any
  // more.
  EXPECT_THAT(names(), ::testing::ElementsAre("Adapter", "USB-C adapter"));
}

// Another program writes a product under two spellings, one with blanks around it. The group takes the
// spelling of its row with the largest sale rate; when a change or removal brings the other row to the fore,
// the next opening adds that spelling too, as grouping at every opening would.
TEST_F(ItemMasterTest, AChangedOrRemovedPurchaseCanBringAnotherSpellingToTheMaster) {
  // Either change takes the lead from row 1: its sale rate falls from 500 to 50, below the 100 of
  // row 2, or the row is gone.
  const char* const changes[] = {"UPDATE purchases SET sale_rate_minor = 50 WHERE id = 1",
                                 "DELETE FROM purchases WHERE id = 1"};
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    ensure_database();
    auto db = raw_db();
    // The second round would otherwise meet the rows of the first, whose ids 1 and 2 are inserted
    // again.
    ASSERT_TRUE(sqlite::execute(db, "DELETE FROM purchases"));
    ASSERT_TRUE(sqlite::execute(db, "DELETE FROM item_master"));
    ASSERT_TRUE(sqlite::execute(
        db,
        "INSERT INTO purchases(id,vendor_name,purchase_invoice_number,item_description,hsn_code,serial_number,"
        "purchase_date,gst_type,gst_rate_basis_points,taxable_minor,total_minor,sale_rate_minor) VALUES"
        "(1,'V','1','Phone','','','2024-01-01','intra',0,1,1,500),"
        "(2,'V','2',' Phone','','','2024-01-01','intra',0,1,1,100)"));
    // This listing is also a step of the test: it lets the seed add Phone before the change is
    // made.
    EXPECT_THAT(names(), ::testing::ElementsAre("Phone"));
    ASSERT_TRUE(sqlite::execute(db, change));
    EXPECT_THAT(names(), ::testing::UnorderedElementsAre("Phone", " Phone"));
  }
}

TEST_F(ItemMasterTest, ADatabaseWithoutTheSeedTriggersIsSeededWhole) {
  create_purchase({{"itemDescription", "Speaker"}});
  auto db = raw_db();
  // Without this trigger the inserts below leave no trace for the seed, so the next opening has to
  // go through all purchases.
  ASSERT_TRUE(sqlite::execute(db, "DROP TRIGGER item_master_seed_after_purchase_insert"));
  ASSERT_TRUE(sqlite::execute(
      db,
      "INSERT INTO purchases(vendor_name,purchase_invoice_number,item_description,hsn_code,serial_number,"
      "purchase_date,gst_type,gst_rate_basis_points,taxable_minor,total_minor,sale_rate_minor) VALUES"
      "('V','1','Headphones','8471','','2024-01-01','intra',1800,1,1,300),"
      "('V','2','HEADPHONES','8518','','2024-01-01','intra',500,1,1,700),"
      "('V','3','  ','','','2024-01-01','intra',0,1,1,0)"));
  const Json listed = ok("list_item_master");
  // Three descriptions are expected to give two entries: the two spellings of Headphones form one
  // group, Speaker is the other, and the blank description gets none.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_THAT(listed[0]["name"].get<std::string>(), ::testing::AnyOf("Headphones", "HEADPHONES"));
  EXPECT_EQ(listed[0]["hsnCode"], "8518");
  EXPECT_EQ(listed[0]["gstRateBasisPoints"], 1800);
  EXPECT_EQ(listed[0]["saleRateMinor"], 700);
  EXPECT_EQ(listed[1]["name"], "Speaker");
}

}  // namespace
}  // namespace orvo::testing
