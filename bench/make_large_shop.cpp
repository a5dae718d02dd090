// Writes the large shop's working database into an application-data folder, for the browser benchmarks:
//   make_large_shop <application-data folder>
// The database is generated once into the benchmarks' cache and copied from there afterwards.

#include <cstdio>
#include <exception>

#include "large_shop.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <application-data folder>\n", argv[0]);
    return 2;
  }
  try {
    orvo::bench::create_large_shop(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_large_shop: %s\n", error.what());
    return 1;
  }
  return 0;
}
