// Writes the back end's command table (each command's name, kind and argument keys) to the file named, as
// JSON: the page's tests hold its `api` and its held lists to what the back end answers.

#include <cstdio>
#include <fstream>

#include "commands/command_table.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_command_table OUTPUT\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << orvo::commands::contracts_json(orvo::commands::command_table()).dump(2) << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "write_command_table: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
