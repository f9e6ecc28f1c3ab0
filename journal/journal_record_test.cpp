/*
 * Tests the journal's byte format by building journals from one fixed header and a few records,
 * decoding them with DecodeJournal and checking what comes back. Header, Record and Journal build
 * the inputs the tests share. One test reads back a whole journal with an odd path and an unknown
 * identity. One cuts a last frame short at several points. One is a table of inputs that must be
 * refused with a given JournalError kind and a message naming the journal.
 */
#include "journal/journal_record.h"

#include <gtest/gtest.h>

namespace tailsweep::journal {
namespace {

RunHeader Header() { return {kFormatVersion, 1000, 1765684800, "tailsweep-cli -i src", "/home/a"}; }

// A cut of 7 bytes, from 1,000,000,007 to 1,000,000,000: the removed bytes are three CR LF pairs
// and one LF, 3 × 2 + 1 = 7, matching the size difference.
ChangeRecord Record(const std::string& path) {
  ChangeRecord r;
  r.path = path;
  r.identity = {2049, 0x123456789ull, 7, true};
  r.size_before = 1'000'000'007;
  r.size_after = 1'000'000'000;
  r.tail_length = 64;
  r.tail_checksum = TailChecksum("kept");
  r.bytes = {{"\r\n", 3}, {"\n", 1}};
  return r;
}

// The header, then `records` records with paths f0, f1, …, then, when `end`, totals of `records`
// files and 7 bytes each, the bytes one Record removes.
std::string Journal(int records, bool end) {
  std::string bytes = EncodeHeader(Header());
  for (int i = 0; i < records; ++i) bytes += EncodeRecord(Record("f" + std::to_string(i)));
  if (end) bytes += EncodeEnd({static_cast<std::uint64_t>(records), 7u * records});
  return bytes;
}

TEST(JournalRecord, ReadsBackWhatWasWritten) {
  // The path holds an LF, a NUL and a 0xff byte, so a text must round-trip by its length and not
  // end at a NUL; the length constructor keeps the NUL.
  ChangeRecord odd = Record(std::string("a\nb\0\xff", 5));
  odd.identity = DiskIdentity::Unknown(9);
  odd.size_before = 3;
  odd.size_after = 4;  // an append
  std::string bytes =
      EncodeHeader(Header()) + EncodeRecord(Record("x")) + EncodeRecord(odd) + EncodeEnd({2, 8});
  JournalContents contents = DecodeJournal(bytes, "run");
  EXPECT_EQ(contents.header.command, "tailsweep-cli -i src");
  EXPECT_EQ(contents.header.working_folder, "/home/a");
  EXPECT_EQ(contents.header.user, 1000u);
  EXPECT_EQ(contents.header.start_time, 1765684800);
  ASSERT_EQ(contents.records.size(), 2u);
  EXPECT_EQ(contents.records[0], Record("x"));
  // An unknown identity equals nothing: its bytes tell it came back whole.
  EXPECT_EQ(EncodeRecord(contents.records[1]), EncodeRecord(odd));
  EXPECT_FALSE(contents.records[1].identity.known);
  ASSERT_TRUE(contents.end);
  EXPECT_EQ(contents.end->files, 2u);
  EXPECT_FALSE(contents.torn_tail);
}

// What a kill leaves: the last frame cut short. The whole frames before it stay.
TEST(JournalRecord, ALastFrameCutShortEndsTheRun) {
  std::string whole = Journal(2, false);
  std::string next = EncodeRecord(Record("torn"));
  // Cuts the next frame after 1 byte, after 4 bytes (its length whole but none of its body), and
  // one byte short of whole (only the CRC's last byte missing).
  for (std::size_t cut : {std::size_t{1}, std::size_t{4}, next.size() - 1}) {
    SCOPED_TRACE(cut);
    JournalContents contents = DecodeJournal(whole + next.substr(0, cut), "run");
    EXPECT_EQ(contents.records.size(), 2u);
    EXPECT_TRUE(contents.torn_tail);
    EXPECT_FALSE(contents.end);
  }
}

TEST(JournalRecord, RefusesWhatIsNoJournalOfThisVersion) {
  std::string good = Journal(2, true);
  std::string header = EncodeHeader(Header());
  RunHeader later = Header();
  later.version = kFormatVersion + 1;
  std::string flipped_record = good;
  // Byte 10 of the first record frame lies past its 4-byte length, so the length still reads well
  // and the CRC has to catch the change.
  flipped_record[header.size() + 10] ^= 0x20;
  std::string flipped_header = good;
  // Byte 6 lies inside the header frame's body, past its 4-byte length.
  flipped_header[6] ^= 1;
  // A whole, undamaged record after the end frame must still be refused.
  std::string after_end = good + EncodeRecord(Record("late"));
  struct Case {
    const char* name;
    std::string bytes;
    JournalError::Kind kind;
  } cases[] = {
      {"empty", "", JournalError::Kind::kCorrupt},
      {"header cut short", header.substr(0, header.size() - 1), JournalError::Kind::kCorrupt},
      {"a byte of a record changed", flipped_record, JournalError::Kind::kCorrupt},
      {"a byte of the header changed", flipped_header, JournalError::Kind::kCorrupt},
      {"another program's file", "hello\n", JournalError::Kind::kCorrupt},
      {"a record after the end", after_end, JournalError::Kind::kCorrupt},
      {"another version", EncodeHeader(later) + EncodeRecord(Record("x")),
       JournalError::Kind::kOtherVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeJournal(c.bytes, "run");
      ADD_FAILURE() << "accepted";
    } catch (const JournalError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      // Every refusal's message must name the journal given as `name`, in quotes.
      EXPECT_NE(std::string(e.what()).find("\"run\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tailsweep::journal
