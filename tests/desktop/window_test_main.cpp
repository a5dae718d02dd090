// The entry of every screen's window test program: GoogleTest, once GTK has a display to draw on.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: no display; run under xvfb-run\n", argv[0]);
    return 1;
  }
  return RUN_ALL_TESTS();
}
