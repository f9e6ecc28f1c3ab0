/*
 * Exercises the registry store against a throwaway key. It covers round trips of texts, a long
 * value and every byte value of the sample record, defaults for absent values, the empty text for
 * values that are not text, and reads that see writes made from outside.
 */
#include "win32/registry_settings_store.h"

#include <gtest/gtest.h>

#include "testsupport/win32/wired_window.h"

namespace tailsweep {
namespace {

TEST(RegistrySettingsStore, TextsAndTheRecordsBytesComeBackExactly) {
  TestRegistryKey key;
  RegistrySettingsStore store(HKEY_CURRENT_USER, key.path());
  std::string every_byte;
  // All 256 byte values go into one record, including NUL and those above 127.
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  struct Case {
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"Text3", "C:\\Ж\\日本\\🙂\\"},
      {"Text3", ""},
      {"Extension", std::string(40000, 'e')},
      {"Snapshot", every_byte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    store.SaveSetting(c.key, c.value);
    EXPECT_EQ(store.GetSetting(c.key, "default"), c.value);
    // A fresh store over the same key has an empty unsaved_, so this proves the value came back
    // from the registry itself.
    EXPECT_EQ(RegistrySettingsStore(HKEY_CURRENT_USER, key.path()).GetSetting(c.key, "d"), c.value);
  }
  // The last case written for Text3 was the empty text, so the registry holds that.
  EXPECT_EQ(key.Read("Text3"), "");
}

TEST(RegistrySettingsStore, AbsentValuesGiveTheDefaultAndOtherTypesTheEmptyText) {
  TestRegistryKey key;
  RegistrySettingsStore store(HKEY_CURRENT_USER, key.path());
  EXPECT_EQ(store.GetSetting("Option1", "0"), "0");  // no key at all
  DWORD number = 1;
  key.Write("Option1", REG_DWORD, &number, sizeof number);
  key.Write("Option2", REG_BINARY, "True", 4);
  EXPECT_EQ(store.GetSetting("Option1", "0"), "");
  EXPECT_EQ(store.GetSetting("Option2", "1"), "");
  EXPECT_EQ(store.GetSetting("Text3", "C:\\"), "C:\\");
  EXPECT_THROW(TextToBoolean(store.GetSetting("Option1", "0")), PlatformError);
  store.SaveSetting("Option1", "True");  // a text again
  EXPECT_EQ(key.Read("Option1"), "True");
}

TEST(RegistrySettingsStore, EachReadSeesTheRegistryAsItIsNow) {
  TestRegistryKey key;
  RegistrySettingsStore store(HKEY_CURRENT_USER, key.path());
  store.SaveSetting("LastFolder", "C:\\one");
  // The store keeps no copy of successful writes, so the value written from outside is what the
  // next read returns.
  key.WriteText("LastFolder", "C:\\two");  // another program, or a hand edit
  EXPECT_EQ(store.GetSetting("LastFolder", ""), "C:\\two");
}

}  // namespace
}  // namespace tailsweep
