/*
 * Tests the scrambling in both directions: single codes at the wrap, key repetition, a round trip
 * of every code at every key place, one event pump per byte, and the length limit failing before
 * any work.
 */
#include "commands/classic_scramble.h"

#include <gtest/gtest.h>

#include "engine/port/platform_error.h"
#include "testsupport/scripted_host.h"

namespace tailsweep {
namespace {

// Builds a byte string from integer codes, so codes above 127 and sums past 255 can be written.
std::string Bytes(std::initializer_list<int> codes) {
  std::string text;
  for (int code : codes) text.push_back(static_cast<char>(code));
  return text;
}

TEST(ScrambleText, SingleCodesAgainstTheKey) {
  struct Case {
    const char* name;
    std::string text, key, scrambled;
  };
  // Each case is checked both ways: the scrambled bytes must match, and unscrambling them must
  // give the text back.
  const Case cases[] = {
      {"255 plus 1 wraps to 1", Bytes({255}), Bytes({1}), Bytes({1})},
      {"254 plus 2 wraps to 1", Bytes({254}), Bytes({2}), Bytes({1})},
      {"253 plus 2 stays 255", Bytes({253}), Bytes({2}), Bytes({255})},
      {"key repeats", "aaa", "bc", Bytes({'a' + 'b', 'a' + 'c', 'a' + 'b'})},
      {"real key", "/x", kSampleRecordKey, Bytes({'/' + 'm', 'x' + 'a'})},
      {"empty text", "", kSampleRecordKey, ""},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    EXPECT_EQ(ScrambleText(host, c.text, c.key), c.scrambled) << c.name;
    EXPECT_EQ(UnscrambleText(host, c.scrambled, c.key), c.text) << c.name;
  }
}

TEST(ScrambleText, OneMinusTwoUnscramblesTo254) {
  ScriptedHost host;
  EXPECT_EQ(UnscrambleText(host, Bytes({1}), Bytes({2})), Bytes({254}));
}

TEST(ScrambleText, EveryCodeAtEveryKeyPlaceComesBack) {
  // 255 and the key's 8 are coprime: each code meets each key character.
  std::string text;
  // Codes run 1..255 over 2040 bytes; code 0 is left out because the walk maps codes 1..255 onto
  // themselves.
  for (int i = 0; i < 255 * 8; ++i) text.push_back(static_cast<char>(1 + i % 255));
  ScriptedHost host;
  std::string scrambled = ScrambleText(host, text, kSampleRecordKey);
  EXPECT_EQ(scrambled.size(), text.size());
  // No scrambled byte is 0, since sums wrap into 1..255.
  EXPECT_EQ(scrambled.find('\0'), std::string::npos);
  EXPECT_NE(scrambled, text);
  EXPECT_EQ(UnscrambleText(host, scrambled, kSampleRecordKey), text);
}

TEST(ScrambleText, LetsEventsRunOncePerCharacter) {
  ScriptedHost host;
  std::string scrambled = ScrambleText(host, "abcde", kSampleRecordKey);
  // The host keeps every DoEvents it sees, so the count is cumulative: unscrambling the five bytes
  // adds five more, reaching ten.
  EXPECT_EQ(host.EventsOf(HostEvent::kDoEvents).size(), 5u);
  UnscrambleText(host, scrambled, kSampleRecordKey);
  EXPECT_EQ(host.EventsOf(HostEvent::kDoEvents).size(), 10u);
}

TEST(ScrambleText, LongerThan32767CharactersOverflows) {
  ScriptedHost host;
  // Exactly 32767 characters still scramble in full; one more fails below, whichever walk is used.
  EXPECT_EQ(ScrambleText(host, std::string(32767, 'a'), kSampleRecordKey).size(), 32767u);
  for (auto walk : {&ScrambleText, &UnscrambleText}) {
    ScriptedHost fresh;
    try {
      walk(fresh, std::string(32768, 'a'), kSampleRecordKey);
      ADD_FAILURE() << "no overflow";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kOverflow);
      EXPECT_NE(e.description().find("Overflow"), std::string::npos);
    }
    // No recorded event shows that the throw came before the loop's first DoEvents.
    EXPECT_TRUE(fresh.events.empty()) << "fails before any work";
  }
}

}  // namespace
}  // namespace tailsweep
