/*
 * Holds back the trailing run of line breaks of a forward-read stream and passes everything else
 * to the sink as it arrives. Add gathers a head until its byte order mark decides the unit size.
 * AddText then cuts input into whole units, and AddWholeUnits passes text on and gives trailing
 * breaks to HoldBack, which stores them as counted CR, LF and CR LF repeats. Text after a run
 * releases it through PassOnHeldBack, End reports facts for the text rule, and Finish passes the
 * run on, cuts it to its first break, or adds a break.
 */
#include "cli/stream_trimming.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/port/platform_error.h"

namespace tailsweep::cli {

void StreamTrimmer::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  // Where NUL bytes stand, for the text rule: the first only where the head
  // is still being read; the last by looking back only in a block that has one.
  if (!first_nul_ && size_ < kTextHeadSize) {
    std::size_t at = bytes.find('\0');
    if (at != std::string_view::npos) first_nul_ = size_ + at;
  }
  // memchr tells whether the block has any NUL before rfind searches back for the last one;
  // positions count from the stream's start, mark included.
  if (std::memchr(bytes.data(), '\0', bytes.size())) last_nul_ = size_ + bytes.rfind('\0');
  size_ += bytes.size();

  // Until the head holds kLongestByteOrderMark bytes nothing is passed on; DecideUnits then
  // handles the whole head, this block included, which is why Add returns right after.
  if (!units_known_) {
    head_.append(bytes);
    if (head_.size() < kLongestByteOrderMark) return;
    DecideUnits();
    return;
  }
  AddText(bytes);
}

void StreamTrimmer::SetPolicy(const FinalBreak& policy) {
  policy_ = policy;
  // Breaks are tracked only when a break may have to be added and no kind was given, so that the
  // added break can copy the text's own last break.
  note_breaks_ = policy.policy == FinalBreakPolicy::kEnsureOne && !policy.added;
}

void StreamTrimmer::PassOn(std::string_view bytes) {
  if (bytes.empty()) return;
  if (note_breaks_ && units_known_) NoteLastBreak(bytes);
  sink_(bytes);
}

void StreamTrimmer::NoteLastBreak(std::string_view bytes) {
  // Everything passed on after the mark is whole units, but for the last
  // incomplete one, which is passed on only at the end.
  const std::size_t unit = units_.unit_size, low = units_.big_endian ? unit - 1 : 0;
  if (bytes.size() % unit != 0) return;
  // Returns the CR or LF of a unit whose other bytes are all zero, else 0: in UTF-16LE the unit 0A
  // 00 gives LF.
  auto break_at = [&](std::size_t at) -> char {
    for (std::size_t i = 0; i < unit; ++i)
      if (i == low ? !IsLineBreak(bytes[at + i]) : bytes[at + i] != '\0') return 0;
    return bytes[at + low];
  };
  for (std::size_t at = bytes.size(); at >= unit;) {
    at -= unit;
    const char c = break_at(at);
    if (c == 0) continue;
    if (c == '\r') {
      last_break_ = LineBreak::kCr;
    } else {
      // An LF right after a CR makes a CR LF. For UTF-16LE bytes 0D 00 0A 00, `at` is 2 and the
      // unit at 0 is a CR, so the result is kCrLf; at a block's start the previous block's last
      // unit is consulted instead.
      const bool after_cr = at >= unit ? break_at(at - unit) == '\r' : last_unit_cr_;
      last_break_ = after_cr ? LineBreak::kCrLf : LineBreak::kLf;
    }
    break;
  }
  // Kept for the next block, whose first LF may complete this CR.
  last_unit_cr_ = break_at(bytes.size() - unit) == '\r';
}

void StreamTrimmer::DecideUnits() {
  units_known_ = true;
  // head_ is moved out so that its memory is released; the mark passes on unchanged and the rest
  // is read as text in the decided units.
  units_ = TextUnitsOf(head_);
  std::string head = std::move(head_);
  PassOn(std::string_view(head).substr(0, units_.mark_size));
  AddText(std::string_view(head).substr(units_.mark_size));
}

void StreamTrimmer::AddText(std::string_view bytes) {
  const std::size_t unit = units_.unit_size;
  if (!partial_.empty()) {
    // A pending partial unit is completed first. With 4-byte units, 3 bytes held and a 6-byte
    // block, 1 byte completes a unit, the next 4 bytes form a whole unit, and 1 byte waits.
    const std::size_t missing = std::min(unit - partial_.size(), bytes.size());
    partial_.append(bytes.substr(0, missing));
    bytes.remove_prefix(missing);
    if (partial_.size() < unit) return;
    std::string whole = std::move(partial_);
    partial_.clear();
    AddWholeUnits(whole);
  }
  const std::size_t whole = bytes.size() - bytes.size() % unit;
  AddWholeUnits(bytes.substr(0, whole));
  partial_.assign(bytes.substr(whole));
}

void StreamTrimmer::AddWholeUnits(std::string_view text) {
  if (text.empty()) return;
  // Gives the byte length of the breaks at the end. Any other byte before them shows the held run
  // was not final, so it goes out first: with LF held and a block a LF LF, LF and a are passed and
  // LF LF is held.
  const std::size_t breaks = CountTrailingBreakUnits(text, units_);
  if (breaks < text.size()) {
    PassOnHeldBack();
    PassOn(text.substr(0, text.size() - breaks));
  }
  // A block of breaks only lengthens the held run.
  HoldBack(text.substr(text.size() - breaks));
}

void StreamTrimmer::HoldBack(std::string_view breaks) {
  const std::size_t unit = units_.unit_size, size = breaks.size();
  // The low byte of a break unit tells CR from LF; the others are zero.
  const std::size_t low = units_.big_endian ? unit - 1 : 0;
  auto is = [&](std::size_t at, char c) { return at < size && breaks[at + low] == c; };
  std::size_t at = 0;
  while (at < size) {
    // A CR pending from the previous block pairs with a leading LF into one CR LF, or otherwise
    // becomes a lone CR before the rest is read.
    if (held_cr_) {
      held_cr_ = false;
      if (is(at, '\n')) {
        Hold(Token::kCrLf, 1);
        at += unit;
        continue;
      }
      Hold(Token::kCr, 1);
    }
    std::uint64_t count = 0;
    if (is(at, '\r')) {
      // Counts CR LF pairs. A CR followed by another CR, or by the block's end, stays pending so
      // that the next call can pair it.
      for (; is(at, '\r') && is(at + unit, '\n'); at += 2 * unit) ++count;
      if (count > 0) {
        Hold(Token::kCrLf, count);
      } else {
        // Its follower is not known yet.
        held_cr_ = true;
        at += unit;
      }
      continue;
    }
    // Only CR and LF reach this point, so at a unit that is not a CR this counts at least one LF.
    for (; is(at, '\n'); at += unit) ++count;
    Hold(Token::kLf, count);
  }
  // held_bytes_ counts every byte of the run, a pending CR included, and Finish reports it as the
  // number of bytes dropped.
  held_bytes_ += size;
}

void StreamTrimmer::Hold(Token token, std::uint64_t count) {
  if (!first_held_) first_held_ = token;
  if (!held_.empty() && held_.back().token == token) {
    held_.back().count += count;
    return;
  }
  // Once max_repeats_ changes are held, the older ones spill first, so memory follows the number
  // of changes and not the run's length, unless no temporary file can be made.
  if (held_.size() >= max_repeats_) Spill();
  held_.push_back({token, count});
}

void StreamTrimmer::Spill() {
  if (!spill_) spill_.reset(std::tmpfile());
  // Without a temporary file the run stays in memory: nothing is lost.
  if (!spill_) return;
  errno = 0;
  // `written` stays false after the first short write so that later pieces are skipped; errno is
  // cleared beforehand so that the cause names this failure.
  bool written = true;
  PassOnRepeats([&](std::string_view bytes) {
    written = written && std::fwrite(bytes.data(), 1, bytes.size(), spill_.get()) == bytes.size();
  });
  if (!written) {
    const std::string cause = errno != 0 ? std::strerror(errno) : "the write failed";
    throw PlatformError(
        ErrorKindOf(errno),
        "Cannot hold back a long run of line breaks in a temporary file: " + cause + ".", cause);
  }
  held_.clear();
}

std::string StreamTrimmer::PatternOf(Token token) const {
  switch (token) {
    case Token::kCr:
      return UnitOf('\r');
    case Token::kLf:
      return UnitOf('\n');
    case Token::kCrLf:
      break;
  }
  return UnitOf('\r') + UnitOf('\n');
}

std::string StreamTrimmer::UnitOf(char c) const {
  std::string unit(units_.unit_size, '\0');
  // The break character goes in the low byte: LF in UTF-16BE is 00 0A, and in UTF-32LE it is 0A 00
  // 00 00.
  unit[units_.big_endian ? unit.size() - 1 : 0] = c;
  return unit;
}

void StreamTrimmer::PassOnRepeats(const Sink& to) {
  constexpr std::size_t kBlockSize = 65536;
  const std::string cr = PatternOf(Token::kCr), lf = PatternOf(Token::kLf),
                    crlf = PatternOf(Token::kCrLf);
  // Short repeats gather in one buffer; a long one is passed on as blocks.
  std::string buffer;
  for (const Repeat& repeat : held_) {
    const std::string& pattern = repeat.token == Token::kCr   ? cr
                                 : repeat.token == Token::kLf ? lf
                                                              : crlf;
    // For example, a UTF-8 LF repeated 100000 times is not short: per_block is 65536, one full
    // block is passed, and 34464 LFs stay in the buffer to join the repeats after it.
    if (repeat.count * pattern.size() < kBlockSize) {
      for (std::uint64_t i = 0; i < repeat.count; ++i) buffer += pattern;
      if (buffer.size() < kBlockSize) continue;
    } else {
      if (!buffer.empty()) to(buffer);
      const std::uint64_t per_block = kBlockSize / pattern.size();
      std::string block;
      for (std::uint64_t i = 0; i < per_block; ++i) block += pattern;
      std::uint64_t count = repeat.count;
      for (; count >= per_block; count -= per_block) to(block);
      buffer.assign(block, 0, count * pattern.size());
      continue;
    }
    to(buffer);
    buffer.clear();
  }
  if (!buffer.empty()) to(buffer);
}

void StreamTrimmer::PassOnHeldBack() {
  if (held_bytes_ == 0) return;
  if (spill_) {
    // The oldest part of the run.
    std::rewind(spill_.get());
    std::vector<char> buffer(65536);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), spill_.get())) > 0;)
      PassOn(std::string_view(buffer.data(), got));
    if (std::ferror(spill_.get()))
      throw PlatformError(ErrorKind::kOther,
                          "Cannot read back a long run of line breaks from a temporary file.");
    spill_.reset();
  }
  // Spilled repeats come first because they are the oldest, then the repeats still in memory, then
  // a pending CR, which came after all of them.
  PassOnRepeats(sink_);
  if (held_cr_) PassOn(UnitOf('\r'));
  DropHeldBack();
}

void StreamTrimmer::DropHeldBack() {
  spill_.reset();
  held_.clear();
  held_cr_ = false;
  held_bytes_ = 0;
  first_held_.reset();
}

StreamFacts StreamTrimmer::End() {
  if (!units_known_) DecideUnits();
  StreamFacts facts;
  facts.units = units_;
  facts.size = size_;
  // Text that is not whole units has no run: its last unit is incomplete.
  facts.run_bytes = partial_.empty() ? held_bytes_ : 0;
  facts.first_nul = first_nul_;
  facts.last_nul = last_nul_;
  return facts;
}

std::uint64_t StreamTrimmer::Finish(bool trim) {
  // An incomplete last unit, or a stream that is not trimmed, is passed on whole with its run, and
  // nothing counts as dropped.
  if (!partial_.empty() || !trim) {
    PassOnHeldBack();
    PassOn(partial_);
    partial_.clear();
    return 0;
  }
  std::uint64_t dropped = held_bytes_;
  // This counts any byte past the mark, breaks included, so an input of breaks only keeps one, and
  // an empty input gets none.
  const bool has_text = size_ > units_.mark_size;
  std::string kept;
  if (policy_.policy != FinalBreakPolicy::kRemoveAll && has_text) {
    if (held_bytes_ > 0) {
      // The run's first break stays: a CR whose follower never came is one.
      kept = first_held_ ? PatternOf(*first_held_) : UnitOf('\r');
    } else if (policy_.policy == FinalBreakPolicy::kEnsureOne) {
      // The added break is of the kind the policy gives, else of the text's last break, else LF.
      kept = LineBreakIn(policy_.added ? *policy_.added : last_break_.value_or(LineBreak::kLf),
                         units_);
      added_ = kept.size();
    }
  }
  // The run is dropped before the kept break is sent straight to the sink.
  DropHeldBack();
  if (!kept.empty()) sink_(kept);
  // For example, a UTF-8 run CR LF LF LF is 4 bytes held; with the first CR LF kept this returns
  // 2, and with kRemoveAll it returns 4.
  return added_ > 0 ? 0 : dropped - kept.size();
}

}  // namespace tailsweep::cli
