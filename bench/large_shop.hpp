#pragma once

#include <filesystem>

namespace orvo::bench {

struct LargeShopOptions {
  int customers = 20'000;
  int jobs = 100'000;
  int purchases = 50'000;
  int invoices = 50'000;
  // When above the natural size, service notes are added until the file reaches about this many megabytes.
  int target_megabytes = 0;
};

// The large shop's customers, jobs, purchases and invoices divided by `divisor`: a tenth of it shows how a
// figure grows with the shop.
LargeShopOptions large_shop_divided_by(int divisor);

// Puts a large shop's working database at `app_data/zarn_data/zarn.db`: customers, jobs over three years in
// every status (some recycled, some placeholder "Direct Sale" jobs), purchases of ~2,000 item names with
// serial numbers, and invoices whose descriptions are sale-row lists taking stock from those purchases.
// Generated once per option set into a cache folder under the temporary folder, then copied.
void create_large_shop(const std::filesystem::path& app_data, const LargeShopOptions& options = {});

// An empty working database with the current schema at the same place, for side-by-side figures.
void create_empty_shop(const std::filesystem::path& app_data);

}  // namespace orvo::bench
