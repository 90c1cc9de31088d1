// The tests' entry: every test starts from the code page of the C locale (Windows-1252),
// whatever the locale of the machine that runs them; tests of other code pages choose theirs.
#include <gtest/gtest.h>

#include "platform/CodePage.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::CodePage::SetSystemForTesting(&platform::CodePage::Windows1252());
  return RUN_ALL_TESTS();
}
