// The shell's string loader: the program's texts by number into the one
// shared buffer, cut to the size the loader is given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/Ids.h"
#include "resources/Resources.h"
#include "services/AppState.h"
#include "win/Resources.h"

namespace services {
namespace {

TEST(LoadTextTest, LoadsByNumberIntoTheSharedBufferAndCutsLongTexts) {
  resources::RegisterResources();
  // Numbers the program does not use, for texts longer than its own.
  constexpr int kLongText = 900;
  constexpr int kExactText = 901;
  const std::string longText(100, 'x');
  const std::string exactText(78, 'y');
  win::RegisterStringResource(kLongText, longText);
  win::RegisterStringResource(kExactText, exactText);

  struct Case {
    int id;
    std::string text;
  };
  const Case cases[] = {
      {resources::kStrAlreadyRunning, "Ferrow Already Running!"},
      {resources::kStrMinKeyLengthRange, "Minimum Keyword Length Out Of Range"},
      {kLongText, std::string(78, 'x')},  // 79 bytes with its NUL
      {kExactText, exactText},
      {0, ""},
      {31, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadText(c.id), TextBuffer) << c.id;
    EXPECT_EQ(std::string(TextBuffer), c.text) << c.id;
  }

  // Each call overwrites the one before: a caller keeps a copy of its own.
  const char* first = LoadText(resources::kStrInputError);
  const char* second = LoadText(resources::kStrSystemError);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "System Error");
}

}  // namespace
}  // namespace services
