#include "cli/stream_trimming.h"

#include <algorithm>
#include <cstring>

namespace tailsweep::cli {

void StreamTrimmer::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  // Where NUL bytes stand, for the text rule: the first only where the head
  // is still being read; the last by looking back only in a block that has one.
  if (!first_nul_ && size_ < kTextHeadSize) {
    std::size_t at = bytes.find('\0');
    if (at != std::string_view::npos) first_nul_ = size_ + at;
  }
  if (std::memchr(bytes.data(), '\0', bytes.size())) last_nul_ = size_ + bytes.rfind('\0');
  size_ += bytes.size();

  if (!units_known_) {
    head_.append(bytes);
    if (head_.size() < kLongestByteOrderMark) return;
    DecideUnits();
    return;
  }
  AddText(bytes);
}

void StreamTrimmer::PassOn(std::string_view bytes) {
  if (!bytes.empty()) sink_(bytes);
}

void StreamTrimmer::DecideUnits() {
  units_known_ = true;
  units_ = TextUnitsOf(head_);
  std::string head = std::move(head_);
  PassOn(std::string_view(head).substr(0, units_.mark_size));
  AddText(std::string_view(head).substr(units_.mark_size));
}

void StreamTrimmer::AddText(std::string_view bytes) {
  const std::size_t unit = units_.unit_size;
  if (!partial_.empty()) {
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
  const std::size_t breaks = CountTrailingBreakUnits(text, units_);
  if (breaks < text.size()) {
    PassOnHeldBack();
    PassOn(text.substr(0, text.size() - breaks));
  }
  HoldBack(text.substr(text.size() - breaks));
}

void StreamTrimmer::HoldBack(std::string_view breaks) {
  const std::size_t unit = units_.unit_size;
  // The low byte of a break unit tells CR from LF; the others are zero.
  const std::size_t low = units_.big_endian ? unit - 1 : 0;
  for (std::size_t at = 0; at < breaks.size(); at += unit) HoldBackUnit(breaks[at + low] == '\r');
  held_bytes_ += breaks.size();
}

void StreamTrimmer::HoldBackUnit(bool carriage_return) {
  auto add = [this](Token token) {
    if (!held_.empty() && held_.back().token == token)
      ++held_.back().count;
    else
      held_.push_back({token, 1});
  };
  if (carriage_return) {
    if (held_cr_) add(Token::kCr);
    held_cr_ = true;
  } else if (held_cr_) {
    held_cr_ = false;
    add(Token::kCrLf);
  } else {
    add(Token::kLf);
  }
}

void StreamTrimmer::PassOnHeldBack() {
  if (held_bytes_ == 0) return;
  const std::size_t unit = units_.unit_size;
  const std::size_t low = units_.big_endian ? unit - 1 : 0;
  auto unit_of = [&](char c) {
    std::string bytes(unit, '\0');
    bytes[low] = c;
    return bytes;
  };
  const std::string cr = unit_of('\r'), lf = unit_of('\n');
  std::string buffer;
  constexpr std::size_t kBufferSize = 65536;
  auto put = [&](const std::string& bytes) {
    buffer += bytes;
    if (buffer.size() >= kBufferSize) {
      sink_(buffer);
      buffer.clear();
    }
  };
  for (const Repeat& repeat : held_) {
    for (std::uint64_t i = 0; i < repeat.count; ++i) {
      if (repeat.token != Token::kLf) put(cr);
      if (repeat.token != Token::kCr) put(lf);
    }
  }
  if (held_cr_) put(cr);
  if (!buffer.empty()) sink_(buffer);
  held_.clear();
  held_cr_ = false;
  held_bytes_ = 0;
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
  if (!partial_.empty() || !trim) {
    PassOnHeldBack();
    PassOn(partial_);
    partial_.clear();
    return 0;
  }
  const std::uint64_t dropped = held_bytes_;
  held_.clear();
  held_cr_ = false;
  held_bytes_ = 0;
  return dropped;
}

}  // namespace tailsweep::cli
