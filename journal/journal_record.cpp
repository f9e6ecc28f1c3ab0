/*
 * Encodes and decodes the journal's binary format. A journal is a sequence of frames: a 4-byte
 * length, that many payload bytes, then a 4-byte CRC of the payload, with all numbers
 * little-endian. Each payload opens with a type byte. A header frame must come first, followed by
 * change records and at most one end frame. DecodeJournal checks each frame's checksum and reads
 * its fields through Fields, so no read leaves the frame.
 */
#include "journal/journal_record.h"

#include <array>

namespace tailsweep::journal {

namespace {

constexpr char kMagic[] = "TSWEEPJ1";  // 8 bytes: what the file is
constexpr char kHeaderFrame = 'H';
constexpr char kRecordFrame = 'R';
constexpr char kEndFrame = 'E';

// Computes a reflected CRC from a lookup table built once on the first call. The register starts
// as all ones and is xor'ed with all ones at the end.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Writes the low `bytes` bytes of value, least significant first, and drops any higher bits:
// 0x1234 in 2 bytes is 34 12.
void PutNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size(), 4);
  out.append(text);
}

std::string Framed(const std::string& payload) {
  std::string frame;
  frame.reserve(payload.size() + 8);
  PutNumber(frame, payload.size(), 4);
  frame += payload;
  PutNumber(frame, Crc32(payload), 4);
  return frame;
}

// Reads a frame's payload field by field; any read past its end is corrupt.
class Fields {
 public:
  Fields(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(&name) {}

  std::uint64_t Number(int bytes) {
    Need(bytes);
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += bytes;
    return value;
  }
  std::string Text() {
    std::uint64_t size = Number(4);
    Need(size);
    std::string text(bytes_.substr(at_, size));
    at_ += size;
    return text;
  }
  void End() const {
    if (at_ != bytes_.size()) throw Corrupt(*name_, "a frame holds more than it says");
  }

  static JournalError Corrupt(const std::string& name, const std::string& why) {
    return JournalError(JournalError::Kind::kCorrupt,
                        "The journal \"" + name + "\" is damaged (" + why + "); it is not used.");
  }

 private:
  // Compares against the bytes left rather than adding to at_, so a huge length from a damaged
  // field cannot overflow the test.
  void Need(std::uint64_t bytes) const {
    if (bytes > bytes_.size() - at_) throw Corrupt(*name_, "a frame ends too soon");
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  const std::string* name_;
};

}  // namespace

// Xors each byte in, then multiplies, so the order of the bytes changes the result. Empty input
// returns the starting value.
std::uint64_t TailChecksum(std::string_view bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

// The header payload holds, in order, the type byte, 8 magic bytes, version, user, start time,
// command and working folder. DecodeJournal reads them in the same order.
std::string EncodeHeader(const RunHeader& header) {
  std::string p(1, kHeaderFrame);
  p.append(kMagic, 8);
  PutNumber(p, header.version, 4);
  PutNumber(p, header.user, 4);
  PutNumber(p, static_cast<std::uint64_t>(header.start_time), 8);
  PutText(p, header.command);
  PutText(p, header.working_folder);
  return Framed(p);
}

// The field order here must match DecodeRecord exactly; the runs go last, with their count first.
std::string EncodeRecord(const ChangeRecord& r) {
  std::string p(1, kRecordFrame);
  PutText(p, r.path);
  PutNumber(p, r.identity.device, 8);
  PutNumber(p, r.identity.inode, 8);
  PutNumber(p, r.identity.inode_high, 8);
  PutNumber(p, r.identity.known ? 1 : 0, 1);
  PutNumber(p, r.size_before, 8);
  PutNumber(p, r.size_after, 8);
  PutNumber(p, r.tail_length, 4);
  PutNumber(p, r.tail_checksum, 8);
  PutNumber(p, r.bytes.size(), 4);
  for (const BreakRun& run : r.bytes) {
    PutText(p, run.unit);
    PutNumber(p, run.count, 8);
  }
  return Framed(p);
}

std::string EncodeEnd(const RunEnd& end) {
  std::string p(1, kEndFrame);
  PutNumber(p, end.files, 8);
  PutNumber(p, end.bytes, 8);
  return Framed(p);
}

namespace {

ChangeRecord DecodeRecord(Fields& f) {
  ChangeRecord r;
  r.path = f.Text();
  r.identity.device = f.Number(8);
  r.identity.inode = f.Number(8);
  r.identity.inode_high = f.Number(8);
  r.identity.known = f.Number(1) != 0;
  r.size_before = f.Number(8);
  r.size_after = f.Number(8);
  r.tail_length = static_cast<std::uint32_t>(f.Number(4));
  r.tail_checksum = f.Number(8);
  std::uint64_t runs = f.Number(4);
  for (std::uint64_t i = 0; i < runs; ++i) {
    BreakRun run;
    run.unit = f.Text();
    run.count = f.Number(8);
    r.bytes.push_back(std::move(run));
  }
  return r;
}

// The bytes `size` of a frame's length field or payload would need at `at`.
bool Fits(std::string_view bytes, std::size_t at, std::uint64_t size) {
  // At both call sites `at` never passes bytes.size(), so the subtraction cannot wrap.
  return size <= bytes.size() - at;
}

}  // namespace

JournalContents DecodeJournal(std::string_view bytes, const std::string& name) {
  JournalContents contents;
  std::size_t at = 0;
  bool first = true;
  // Example: bytes holding a header, a record and part of a third frame decode to the header and
  // one record, with torn_tail set. A complete frame with a bad checksum throws instead.
  while (at < bytes.size()) {
    // A frame cut short ends the journal: the run was killed writing it. The
    // header cut short leaves nothing to read.
    if (!Fits(bytes, at, 4)) {
      if (first) throw Fields::Corrupt(name, "it ends inside its header");
      contents.torn_tail = true;
      break;
    }
    Fields length(bytes.substr(at, 4), name);
    std::uint64_t size = length.Number(4);
    // size is at most 2^32-1, so size + 4 cannot overflow.
    if (!Fits(bytes, at + 4, size + 4)) {
      if (first) throw Fields::Corrupt(name, "it ends inside its header");
      contents.torn_tail = true;
      break;
    }
    std::string_view payload = bytes.substr(at + 4, size);
    Fields crc(bytes.substr(at + 4 + size, 4), name);
    if (crc.Number(4) != Crc32(payload)) throw Fields::Corrupt(name, "a checksum does not match");
    at += 8 + size;
    Fields f(payload, name);
    char type = static_cast<char>(f.Number(1));
    if (first) {
      // The magic is compared before substr(9), which ensures the payload holds at least 9 bytes
      // there. A shorter payload only makes the comparison fail.
      if (type != kHeaderFrame || payload.substr(1, 8) != std::string_view(kMagic, 8))
        throw Fields::Corrupt(name, "it is not a journal of this program");
      f = Fields(payload.substr(9), name);
      contents.header.version = static_cast<std::uint32_t>(f.Number(4));
      // The version is checked before any later field, so a journal in another format is reported
      // as kOtherVersion rather than as damaged.
      if (contents.header.version != kFormatVersion)
        throw JournalError(JournalError::Kind::kOtherVersion,
                           "The journal \"" + name + "\" was written in format " +
                               std::to_string(contents.header.version) + ", not " +
                               std::to_string(kFormatVersion) +
                               " (another version of the program); it is not used.");
      contents.header.user = static_cast<std::uint32_t>(f.Number(4));
      contents.header.start_time = static_cast<std::int64_t>(f.Number(8));
      contents.header.command = f.Text();
      contents.header.working_folder = f.Text();
      first = false;
    } else if (type == kRecordFrame && !contents.end) {
      contents.records.push_back(DecodeRecord(f));
    } else if (type == kEndFrame && !contents.end) {
      // The elements of a braced list are evaluated left to right, so files is read before bytes,
      // in the order EncodeEnd writes them.
      contents.end = RunEnd{f.Number(8), f.Number(8)};
    } else {
      // After an end frame, a further record or end frame lands here, as does a second header.
      throw Fields::Corrupt(name, "a frame of an unknown kind");
    }
    f.End();
  }
  if (first) throw Fields::Corrupt(name, "it is empty");
  return contents;
}

}  // namespace tailsweep::journal
