// GoogleTest main for the Wine tests. "--child NAME ARGS" runs a scenario
// that ends the process (ShowError) so a test can watch it from outside.
#include <gtest/gtest.h>

#include <cstring>

#include "child.h"

int main(int argc, char** argv) {
  if (argc >= 3 && !std::strcmp(argv[1], "--child")) return RunChildScenario(argc - 2, argv + 2);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
