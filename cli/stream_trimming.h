// Trimming a stream read forward, such as standard input: everything is
// passed on as soon as it is read, except the run of line breaks in hand,
// which is held back until more text shows that it does not end the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/text_rule.h"
#include "engine/final_break.h"
#include "engine/trailing_breaks.h"

namespace tailsweep::cli {

class StreamTrimmer {
 public:
  // Receives the bytes that are passed on, in order.
  using Sink = std::function<void(std::string_view bytes)>;

  // The most changes between CR, LF and CR LF that one run keeps in memory;
  // past them the older part of the run goes to a temporary file.
  static constexpr std::size_t kMaxHeldRepeats = 1 << 16;

  explicit StreamTrimmer(Sink sink, std::size_t max_repeats = kMaxHeldRepeats)
      : sink_(std::move(sink)), max_repeats_(max_repeats) {}

  // What becomes of the final breaks (every one goes by default); set
  // before the first Add.
  void SetPolicy(const FinalBreak& policy);

  // Takes the next bytes of the input, in blocks of any size. The sink's
  // exceptions pass; a PlatformError when a long run cannot be held back.
  void Add(std::string_view bytes);

  // The input ended. Returns what the text rule needs to know of it.
  StreamFacts End();

  // After End: passes on the held-back run, or with `trim` ends the text
  // as the policy says: drops the run, or all of it but its first break, or
  // adds a break to a text that has none. Returns the bytes dropped.
  std::uint64_t Finish(bool trim);
  // After Finish: the bytes it added.
  std::uint64_t added() const { return added_; }

 private:
  enum class Token { kCr, kLf, kCrLf };
  struct Repeat {
    Token token;
    std::uint64_t count;
  };

  void PassOn(std::string_view bytes);
  void DecideUnits();
  void AddText(std::string_view bytes);
  void AddWholeUnits(std::string_view text);
  void HoldBack(std::string_view breaks);
  void Hold(Token token, std::uint64_t count);
  void Spill();
  void PassOnRepeats(const Sink& to);
  void DropHeldBack();
  void PassOnHeldBack();
  std::string UnitOf(char c) const;
  std::string PatternOf(Token token) const;
  void NoteLastBreak(std::string_view bytes);

  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  Sink sink_;
  std::size_t max_repeats_;
  bool units_known_ = false;
  TextUnits units_;
  std::string head_;     // the first bytes, until they tell the units
  std::string partial_;  // the start of a unit not yet whole
  std::uint64_t size_ = 0;
  std::optional<std::uint64_t> first_nul_, last_nul_;
  // The run held back, as repeats of CR, LF and CR LF, so that a long run of
  // blank lines takes a few words however long it is; a CR whose follower
  // is not known yet waits apart. A run that changes between them more than
  // max_repeats_ times has its older part in `spill_`.
  std::unique_ptr<std::FILE, Closer> spill_;
  std::vector<Repeat> held_;
  bool held_cr_ = false;
  std::uint64_t held_bytes_ = 0;
  // The held run's first break, once known (a lone held CR is one).
  std::optional<Token> first_held_;
  FinalBreak policy_;
  // With a break to add of the text's own kind: the last break passed on,
  // and whether the last unit passed on was a CR.
  bool note_breaks_ = false;
  std::optional<LineBreak> last_break_;
  bool last_unit_cr_ = false;
  std::uint64_t added_ = 0;
};

}  // namespace tailsweep::cli
