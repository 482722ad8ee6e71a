#include <gtest/gtest.h>
#include "testkit/host.h"
TEST(Smoke, Loads) {
  vxt::PluginLibrary lib("VorlanxTF");
  EXPECT_EQ(lib.infos().numActions, 12);
}
