// Text on its way to a console that takes whole characters, not bytes: the
// run's output arrives in pieces of any size, and the console is given whole
// lines, or, when nothing more is coming for now (a progress line waits for
// no line feed), everything up to the last complete UTF-8 character.
#pragma once

#include <string>
#include <string_view>

namespace tailsweep::cli {

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // Shows `text`, UTF-8 that ends on a character boundary.
  virtual void Write(std::string_view text) = 0;
  // Blanks the rest of the line after the cursor (what "ESC [K" asks of a
  // terminal), for a console that does not take escapes.
  virtual void EraseToLineEnd() = 0;
};

class ConsoleText {
 public:
  // With `escapes_understood` false, each "ESC [K" becomes EraseToLineEnd.
  ConsoleText(ConsoleSink& sink, bool escapes_understood)
      : sink_(sink), escapes_understood_(escapes_understood) {}

  // Takes the next bytes of the output. With `nothing_more_now`, an
  // unfinished line is shown as far as it is whole; otherwise it waits for
  // its line feed.
  void Add(std::string_view bytes, bool nothing_more_now);

  // Shows what is left, at the end of the output.
  void Finish();

 private:
  void Show(std::string_view text);

  ConsoleSink& sink_;
  bool escapes_understood_;
  std::string pending_;
};

// The length of the longest start of `bytes` that does not end inside a
// UTF-8 sequence or an escape sequence still arriving.
std::size_t WholeTextLength(std::string_view bytes);

}  // namespace tailsweep::cli
