#include "cli/console_text.h"

namespace tailsweep::cli {

namespace {

constexpr std::string_view kEraseToLineEnd = "\033[K";

// The length of the UTF-8 sequence that `lead` begins, or 0 for a byte that
// begins none (a continuation byte, or one that is never valid).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

}  // namespace

std::size_t WholeTextLength(std::string_view bytes) {
  std::size_t size = bytes.size();
  // An escape sequence cut after its ESC or its "[".
  std::size_t escape = bytes.rfind('\033');
  if (escape != std::string_view::npos && size - escape < kEraseToLineEnd.size() &&
      kEraseToLineEnd.substr(0, size - escape) == bytes.substr(escape))
    return escape;
  // A sequence begun in the last three bytes and not yet complete.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    unsigned char byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;
    std::size_t length = SequenceLength(byte);
    return length > back ? size - back : size;
  }
  return size;
}

void ConsoleText::Add(std::string_view bytes, bool nothing_more_now) {
  pending_.append(bytes);
  // Without a line feed rfind gives npos, and the end 0: nothing to show yet.
  std::size_t end = nothing_more_now ? WholeTextLength(pending_) : pending_.rfind('\n') + 1;
  if (end == 0) return;
  Show(std::string_view(pending_).substr(0, end));
  pending_.erase(0, end);
}

void ConsoleText::Finish() {
  Show(pending_);
  pending_.clear();
}

void ConsoleText::Show(std::string_view text) {
  if (escapes_understood_) {
    if (!text.empty()) sink_.Write(text);
    return;
  }
  for (std::size_t escape; (escape = text.find(kEraseToLineEnd)) != std::string_view::npos;) {
    if (escape > 0) sink_.Write(text.substr(0, escape));
    sink_.EraseToLineEnd();
    text.remove_prefix(escape + kEraseToLineEnd.size());
  }
  if (!text.empty()) sink_.Write(text);
}

}  // namespace tailsweep::cli
