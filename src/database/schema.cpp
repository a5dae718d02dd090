#include "database/schema.hpp"

#include <string>

namespace orvo::database {
namespace {

constexpr const char* kMigration1 = R"sql(
CREATE TABLE IF NOT EXISTS schema_migrations (
  version INTEGER PRIMARY KEY,
  applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS customers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT NOT NULL UNIQUE,
  email TEXT,
  address TEXT,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS jobs (
  id INTEGER PRIMARY KEY,
  job_number TEXT NOT NULL UNIQUE,
  customer_id INTEGER NOT NULL REFERENCES customers(id),
  device_type TEXT NOT NULL,
  brand TEXT,
  model TEXT,
  serial_number TEXT,
  issue_description TEXT NOT NULL,
  accessories TEXT,
  condition_notes TEXT,
  status TEXT NOT NULL DEFAULT 'received',
  priority TEXT NOT NULL DEFAULT 'normal',
  estimated_cost_minor INTEGER,
  received_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  promised_at TEXT,
  delivered_at TEXT,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_jobs_status ON jobs(status);
CREATE INDEX IF NOT EXISTS idx_jobs_customer ON jobs(customer_id);
CREATE TABLE IF NOT EXISTS service_notes (
  id INTEGER PRIMARY KEY,
  job_id INTEGER NOT NULL REFERENCES jobs(id) ON DELETE CASCADE,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_service_notes_job ON service_notes(job_id, created_at DESC);
CREATE TABLE IF NOT EXISTS invoices (
  id INTEGER PRIMARY KEY,
  invoice_number TEXT NOT NULL UNIQUE,
  job_id INTEGER NOT NULL UNIQUE REFERENCES jobs(id),
  subtotal_minor INTEGER NOT NULL DEFAULT 0,
  tax_minor INTEGER NOT NULL DEFAULT 0,
  total_minor INTEGER NOT NULL DEFAULT 0,
  payment_status TEXT NOT NULL DEFAULT 'unpaid',
  issued_at TEXT,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
INSERT OR IGNORE INTO schema_migrations(version) VALUES (1);
INSERT OR IGNORE INTO settings(key, value) VALUES
  ('business_name', 'Orvo Service Centre'),
  ('business_tagline', ''),
  ('business_phone', ''),
  ('business_email', ''),
  ('business_address', ''),
  ('currency', 'INR'),
  ('job_prefix', 'JOB');
)sql";

constexpr const char* kMigration2 = R"sql(
CREATE TABLE IF NOT EXISTS job_status_history (
  id INTEGER PRIMARY KEY,
  job_id INTEGER NOT NULL REFERENCES jobs(id) ON DELETE CASCADE,
  from_status TEXT,
  to_status TEXT NOT NULL,
  changed_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_jobs_deleted ON jobs(deleted_at);
CREATE INDEX IF NOT EXISTS idx_jobs_warranty ON jobs(warranty_expires_at);
INSERT OR IGNORE INTO schema_migrations(version) VALUES (2);
)sql";

constexpr const char* kInvoiceItems = R"sql(
CREATE TABLE IF NOT EXISTS invoice_items (
  id INTEGER PRIMARY KEY,
  invoice_id INTEGER NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
  description TEXT NOT NULL,
  quantity REAL NOT NULL DEFAULT 1,
  unit_price_minor INTEGER NOT NULL DEFAULT 0,
  tax_rate_basis_points INTEGER NOT NULL DEFAULT 0,
  line_total_minor INTEGER NOT NULL DEFAULT 0
);
)sql";

constexpr const char* kMigration3 = R"sql(
INSERT OR IGNORE INTO settings(key, value) VALUES
  ('invoice_prefix', 'INV'),
  ('invoice_next_number', '1'),
  ('job_next_number', '1');
INSERT OR IGNORE INTO schema_migrations(version) VALUES (3);
)sql";

constexpr const char* kMigration4 = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  password_salt TEXT NOT NULL,
  owner_name TEXT NOT NULL,
  role TEXT NOT NULL DEFAULT 'owner',
  active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
INSERT OR IGNORE INTO schema_migrations(version) VALUES (4);
)sql";

constexpr const char* kMigration5 = R"sql(
CREATE TABLE IF NOT EXISTS outsource_records (
  id INTEGER PRIMARY KEY,
  job_id INTEGER NOT NULL REFERENCES jobs(id) ON DELETE CASCADE,
  agency_name TEXT NOT NULL,
  item_description TEXT NOT NULL,
  work_details TEXT NOT NULL,
  sent_at TEXT NOT NULL,
  returned_at TEXT,
  charge_minor INTEGER NOT NULL DEFAULT 0,
  payment_status TEXT NOT NULL DEFAULT 'unpaid',
  paid_at TEXT,
  notes TEXT,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_outsource_job ON outsource_records(job_id);
CREATE INDEX IF NOT EXISTS idx_outsource_agency ON outsource_records(agency_name);
INSERT OR IGNORE INTO schema_migrations(version) VALUES (5);
)sql";

constexpr const char* kMigration6 = "INSERT OR IGNORE INTO schema_migrations(version) VALUES (6);";

constexpr const char* kMigration7 = R"sql(
CREATE TABLE IF NOT EXISTS purchases (
  id INTEGER PRIMARY KEY,
  vendor_name TEXT NOT NULL,
  vendor_gstin TEXT NOT NULL DEFAULT '',
  purchase_invoice_number TEXT NOT NULL,
  item_description TEXT NOT NULL,
  hsn_code TEXT NOT NULL,
  serial_number TEXT NOT NULL,
  purchase_date TEXT NOT NULL,
  quantity REAL NOT NULL DEFAULT 1,
  gst_type TEXT NOT NULL,
  gst_rate_basis_points INTEGER NOT NULL,
  taxable_minor INTEGER NOT NULL,
  cgst_minor INTEGER NOT NULL DEFAULT 0,
  sgst_minor INTEGER NOT NULL DEFAULT 0,
  igst_minor INTEGER NOT NULL DEFAULT 0,
  total_minor INTEGER NOT NULL,
  notes TEXT,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_purchases_date ON purchases(purchase_date);
CREATE INDEX IF NOT EXISTS idx_purchases_vendor ON purchases(vendor_name);
INSERT OR IGNORE INTO schema_migrations(version) VALUES (7);
)sql";

constexpr const char* kItemMasterTable = R"sql(
CREATE TABLE IF NOT EXISTS item_master (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL COLLATE NOCASE UNIQUE,
  hsn_code TEXT NOT NULL DEFAULT '',
  gst_rate_basis_points INTEGER NOT NULL DEFAULT 0,
  sale_rate_minor INTEGER NOT NULL DEFAULT 0,
  active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_item_master_name ON item_master(name COLLATE NOCASE);
)sql";

// Every purchased item description without an item-master entry of the same name (ASCII case folded)
// gains one at the next opening. Grouping the whole purchases table is costly at a large shop, so it runs
// only when something could have changed its outcome: the triggers below, part of the database and so
// fired for every program that writes it, leave a pending mark when a purchase of an item the master does
// not know by that name is added, when any purchase is changed or removed (the spelling a group takes
// follows its row of the largest sale rate, so another row's spelling may come to the fore), or when an
// entry is renamed or removed. A database without all of the triggers is grouped once.
constexpr const char* kItemMasterSeed =
    "INSERT OR IGNORE INTO item_master(name,hsn_code,gst_rate_basis_points,sale_rate_minor) "
    "SELECT item_description,MAX(hsn_code),MAX(gst_rate_basis_points),MAX(sale_rate_minor) FROM purchases "
    "WHERE trim(item_description)<>'' GROUP BY lower(trim(item_description))";

// The pending mark is a row of schema_migrations that no migration uses; it lives only until the next
// opening has grouped the purchases.
#define ORVO_SEED_PENDING_VERSION "0"
#define ORVO_MARK_SEED_PENDING \
  "INSERT OR IGNORE INTO schema_migrations(version) VALUES (" ORVO_SEED_PENDING_VERSION ");"

constexpr const char* kSeedTriggerNames[] = {
    "item_master_seed_after_purchase_insert", "item_master_seed_after_purchase_change",
    "item_master_seed_after_purchase_delete", "item_master_seed_after_item_rename",
    "item_master_seed_after_item_delete",
};

// The change trigger is made afresh, so that a database whose change trigger had a narrower condition gains
// this one with the trigger it lacked.
constexpr const char* kSeedTriggers =
    "DROP TRIGGER IF EXISTS item_master_seed_after_purchase_change;"
    "CREATE TRIGGER IF NOT EXISTS item_master_seed_after_purchase_insert AFTER INSERT ON purchases "
    "WHEN NOT EXISTS (SELECT 1 FROM item_master WHERE name=NEW.item_description) "
    "BEGIN " ORVO_MARK_SEED_PENDING
    " END;"
    "CREATE TRIGGER IF NOT EXISTS item_master_seed_after_purchase_change AFTER UPDATE OF item_description, hsn_code, "
    "gst_rate_basis_points, sale_rate_minor ON purchases "
    "BEGIN " ORVO_MARK_SEED_PENDING
    " END;"
    "CREATE TRIGGER IF NOT EXISTS item_master_seed_after_purchase_delete AFTER DELETE ON purchases "
    "BEGIN " ORVO_MARK_SEED_PENDING
    " END;"
    "CREATE TRIGGER IF NOT EXISTS item_master_seed_after_item_rename AFTER UPDATE OF name ON item_master "
    "BEGIN " ORVO_MARK_SEED_PENDING
    " END;"
    "CREATE TRIGGER IF NOT EXISTS item_master_seed_after_item_delete AFTER DELETE ON item_master "
    "BEGIN " ORVO_MARK_SEED_PENDING " END;";

constexpr const char* kSeedPendingQuery =
    "SELECT EXISTS(SELECT 1 FROM schema_migrations WHERE version=" ORVO_SEED_PENDING_VERSION ")";
constexpr const char* kClearSeedPending = "DELETE FROM schema_migrations WHERE version=" ORVO_SEED_PENDING_VERSION;

#undef ORVO_MARK_SEED_PENDING
#undef ORVO_SEED_PENDING_VERSION

constexpr const char* kMigration8Rest = R"sql(
INSERT OR IGNORE INTO settings(key, value) VALUES
  ('estimate_prefix', 'EST'),
  ('estimate_next_number', '1');
CREATE TABLE IF NOT EXISTS estimates (
  id INTEGER PRIMARY KEY,
  estimate_number TEXT NOT NULL UNIQUE,
  customer_name TEXT NOT NULL,
  phone TEXT NOT NULL,
  items_json TEXT NOT NULL,
  total_minor INTEGER NOT NULL DEFAULT 0,
  converted_invoice_id INTEGER REFERENCES invoices(id),
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
INSERT OR IGNORE INTO schema_migrations(version) VALUES (8);
)sql";

constexpr const char* kMigration9 = "INSERT OR IGNORE INTO schema_migrations(version) VALUES (9);";

// An invoice made before step F names no customer of its own. Read through the customer's record, it would
// print another address, GSTIN state and tax split on every reprint once the customer moves; so it takes
// the record as it stands at its first opening by this program, once, and keeps it from then on. The
// partial index holds exactly the invoices still without their customer, so that an opening of an
// up-to-date database looks into an empty index rather than through every invoice.
constexpr const char* kIssuedCustomerFill = R"sql(
CREATE INDEX IF NOT EXISTS idx_invoices_without_customer ON invoices(id) WHERE customer_name IS NULL;
UPDATE invoices SET (customer_name, customer_address, customer_place_of_supply) =
  (SELECT c.name, c.address, c.place_of_supply FROM jobs j JOIN customers c ON c.id = j.customer_id
   WHERE j.id = invoices.job_id)
WHERE customer_name IS NULL;
)sql";

Result<void> item_master_seed(sqlite::Connection& connection) {
  ORVO_TRY(triggers,
           sqlite::query_one(connection,
                             "SELECT count(*) FROM sqlite_master WHERE type='trigger' AND name IN (?1,?2,?3,?4,?5)",
                             sqlite::first_i64, kSeedTriggerNames[0], kSeedTriggerNames[1], kSeedTriggerNames[2],
                             kSeedTriggerNames[3], kSeedTriggerNames[4]));
  const bool watched = triggers == static_cast<std::int64_t>(std::size(kSeedTriggerNames));
  if (!watched) ORVO_CHECK(connection.execute_batch(kSeedTriggers));
  ORVO_TRY(pending, sqlite::query_one(connection, kSeedPendingQuery, sqlite::first_i64));
  if (watched && !pending) return {};
  ORVO_CHECK(connection.execute_batch(kItemMasterSeed));
  if (pending) ORVO_CHECK(connection.execute_batch(kClearSeedPending));
  return {};
}

}  // namespace

Result<void> ensure_columns(sqlite::Connection& connection, const char* table,
                            std::initializer_list<ColumnSpec> columns) {
  for (const auto& column : columns) {
    // SQLite knows column names without regard to letter case: adding "Notes" beside "notes" would fail
    // every opening with "duplicate column name", so a name in another case counts as present.
    if (connection.has_column(table, column.name)) continue;
    // Table, column and type are fixed texts of this program, never input.
    const std::string sql = std::string("ALTER TABLE ") + table + " ADD COLUMN " + column.name + " " + column.type;
    ORVO_CHECK(connection.execute_batch(sql.c_str()));
  }
  return {};
}

Result<void> apply_schema(sqlite::Connection& connection) {
  ORVO_CHECK(connection.execute_batch(kMigration1));
  // Add-column step A.
  ORVO_CHECK(ensure_columns(
      connection, "customers",
      {{"gstin", "TEXT"}, {"place_of_supply", "TEXT"}, {"added_manually", "INTEGER NOT NULL DEFAULT 0"}}));
  ORVO_CHECK(ensure_columns(connection, "invoices",
                            {{"document_type", "TEXT NOT NULL DEFAULT 'tax_invoice'"},
                             {"customer_gstin", "TEXT"},
                             {"discount_minor", "INTEGER NOT NULL DEFAULT 0"},
                             {"round_off_minor", "INTEGER NOT NULL DEFAULT 0"}}));
  ORVO_CHECK(ensure_columns(connection, "jobs",
                            {{"diagnosis", "TEXT"},
                             {"repair_notes", "TEXT"},
                             {"parts_used", "TEXT"},
                             {"technician", "TEXT"},
                             {"labour_charge_minor", "INTEGER NOT NULL DEFAULT 0"},
                             {"time_spent_minutes", "INTEGER NOT NULL DEFAULT 0"},
                             {"warranty_days", "INTEGER NOT NULL DEFAULT 0"},
                             {"warranty_expires_at", "TEXT"},
                             {"deleted_at", "TEXT"},
                             {"service_source", "TEXT NOT NULL DEFAULT 'in_house'"},
                             {"outsource_vendor", "TEXT"},
                             {"outsource_cost_minor", "INTEGER NOT NULL DEFAULT 0"},
                             {"add_to_invoice", "TEXT"}}));
  ORVO_CHECK(connection.execute_batch(kMigration2));
  // Add-column step B.
  ORVO_CHECK(ensure_columns(connection, "invoices", {{"tax_mode", "TEXT NOT NULL DEFAULT 'non_gst'"}}));
  ORVO_CHECK(connection.execute_batch(kInvoiceItems));
  ORVO_CHECK(connection.execute_batch(kMigration3));
  ORVO_CHECK(connection.execute_batch(kMigration4));
  ORVO_CHECK(connection.execute_batch(kMigration5));
  ORVO_CHECK(connection.execute_batch(kMigration6));
  ORVO_CHECK(connection.execute_batch(kMigration7));
  // Add-column step C.
  ORVO_CHECK(ensure_columns(connection, "purchases",
                            {{"vendor_gstin", "TEXT NOT NULL DEFAULT ''"},
                             {"freight_minor", "INTEGER NOT NULL DEFAULT 0"},
                             {"round_off_minor", "INTEGER NOT NULL DEFAULT 0"},
                             {"sale_rate_minor", "INTEGER NOT NULL DEFAULT 0"}}));
  // Migration 8: the item master and its seed need purchases.sale_rate_minor from step C.
  ORVO_CHECK(connection.execute_batch(kItemMasterTable));
  ORVO_CHECK(item_master_seed(connection));
  ORVO_CHECK(connection.execute_batch(kMigration8Rest));
  // Add-column step D.
  ORVO_CHECK(ensure_columns(connection, "estimates", {{"gst_enabled", "INTEGER NOT NULL DEFAULT 0"}}));
  ORVO_CHECK(connection.execute_batch(kMigration9));
  // Add-column step E.
  ORVO_CHECK(ensure_columns(connection, "item_master", {{"serial_numbers_json", "TEXT NOT NULL DEFAULT '[]'"}}));
  ORVO_CHECK(ensure_columns(connection, "purchases", {{"mrp_minor", "INTEGER NOT NULL DEFAULT 0"}}));
  // Add-column step F: the customer an invoice was issued to, as the customer's record read then (its GSTIN
  // has been copied since step A).
  ORVO_CHECK(
      ensure_columns(connection, "invoices",
                     {{"customer_name", "TEXT"}, {"customer_address", "TEXT"}, {"customer_place_of_supply", "TEXT"}}));
  ORVO_CHECK(connection.execute_batch(kIssuedCustomerFill));
  return {};
}

}  // namespace orvo::database
