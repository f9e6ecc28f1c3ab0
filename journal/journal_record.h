// The journal's records, as bytes: a run's header, then one record per file
// changed in place. Each is one frame: its length (4 bytes), its bytes, and
// a CRC-32 of them, so that a torn or damaged frame is told from a whole one.
// Numbers are little-endian; texts are a 4-byte length and their bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/port/identity.h"

namespace tailsweep::journal {

// The format written now; a journal of any other is refused.
inline constexpr std::uint32_t kFormatVersion = 1;

// Why a journal cannot be used.
class JournalError : public std::runtime_error {
 public:
  enum class Kind { kUnavailable, kNotFound, kOtherUser, kOtherVersion, kCorrupt };
  JournalError(Kind kind, const std::string& description)
      : std::runtime_error(description), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

struct RunHeader {
  std::uint32_t version = kFormatVersion;
  std::uint32_t user = 0;       // who ran it (the user id; 0 on Windows)
  std::int64_t start_time = 0;  // seconds since 1970, UTC
  std::string command;          // the command line, or "window"
  std::string working_folder;
};

// `count` repeats of `unit` (a CR, an LF, a CR LF pair, or one code unit of
// them in UTF-16 or UTF-32): the removed bytes, stored compactly.
struct BreakRun {
  std::string unit;
  std::uint64_t count = 0;
  bool operator==(const BreakRun&) const = default;
};

// One file changed in place. The bytes of the longer of the two versions
// past the shorter one are `bytes`: removed by a cut (size_after <
// size_before), added by an append (size_after > size_before).
struct ChangeRecord {
  std::string path;  // as bytes
  DiskIdentity identity;
  std::uint64_t size_before = 0;
  std::uint64_t size_after = 0;
  // A checksum of the last `tail_length` bytes both versions share, those
  // just before the shorter one ends.
  std::uint32_t tail_length = 0;
  std::uint64_t tail_checksum = 0;
  std::vector<BreakRun> bytes;
  bool operator==(const ChangeRecord&) const = default;
};

// The totals a run ends with; a journal without them is of a run that was stopped.
struct RunEnd {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

// Frames.
std::string EncodeHeader(const RunHeader& header);
std::string EncodeRecord(const ChangeRecord& record);
std::string EncodeEnd(const RunEnd& end);

// A journal's contents, read back.
struct JournalContents {
  RunHeader header;
  std::vector<ChangeRecord> records;
  std::optional<RunEnd> end;
  bool torn_tail = false;  // the last frame was cut short: its run was killed writing it
};

// Reads a journal's bytes. Throws JournalError: kCorrupt (a header cut
// short or damaged, a damaged frame, bytes that are no frame), kOtherVersion.
// A last frame cut short is the run's end when it was killed while writing
// it: nothing it describes was changed, and the frames before it are read.
JournalContents DecodeJournal(std::string_view bytes, const std::string& name);

// FNV-1a, 64 bits: the checksum of a kept tail.
std::uint64_t TailChecksum(std::string_view bytes);

}  // namespace tailsweep::journal
