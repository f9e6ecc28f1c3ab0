/*
 * Tests the boolean conversion on accepted and rejected texts, and the map store's default
 * handling.
 */
#include "commands/settings_store.h"

#include <gtest/gtest.h>

#include "engine/port/platform_error.h"

namespace tailsweep {
namespace {

TEST(TextToBoolean, AcceptsWordsAndNumbers) {
  struct Case {
    const char* text;
    bool value;
  };
  const Case cases[] = {{"True", true},   {"true", true}, {"TRUE", true}, {"False", false},
                        {"fAlSe", false}, {"0", false},   {"1", true},    {"-1", true},
                        {"2.5", true},    {" 0 ", false}, {"0.0", false}};
  for (const auto& c : cases) EXPECT_EQ(TextToBoolean(c.text), c.value) << c.text;
}

TEST(TextToBoolean, AnythingElseIsATypeMismatch) {
  // Each of these must throw with kind kNotANumber; reaching ADD_FAILURE means the text was
  // accepted.
  for (const char* text : {"", "yes", "Truely", "1x", "nan", "inf", "/home/me"}) {
    try {
      TextToBoolean(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kNotANumber) << text;
    }
  }
}

TEST(MapSettingsStore, ReturnsDefaultsUntilWritten) {
  MapSettingsStore store;
  EXPECT_EQ(store.GetSetting(setting::kExtension, "*"), "*");
  store.SaveSetting(setting::kExtension, "");
  EXPECT_EQ(store.GetSetting(setting::kExtension, "*"), "") << "a stored empty text wins";
  std::string every_char;
  // Every byte value except zero, to show that a stored text comes back unchanged.
  for (int c = 1; c <= 255; ++c) every_char.push_back(static_cast<char>(c));
  store.SaveSetting(setting::kSnapshot, every_char);
  EXPECT_EQ(store.GetSetting(setting::kSnapshot, ""), every_char);
}

}  // namespace
}  // namespace tailsweep
