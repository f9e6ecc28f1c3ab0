/*
 * Builds and reads back hidden names ".NAME.tailsweep-PID-N": FreshTemporaryNameFor picks N and
 * calls TemporaryNameFor, and ProcessOfTemporaryName parses the form strictly. Both sides cut NAME
 * with KeptPart, so a long name matches its own cut form.
 */
#include "engine/port/temporary_names.h"

#include <atomic>
#include <charconv>
#include <chrono>

namespace tailsweep {

namespace {

constexpr std::size_t kLongestKeptName = 200;
constexpr std::string_view kMark = ".tailsweep-";

// `name` up to kLongestKeptName bytes, never ending inside a UTF-8 character.
std::string_view KeptPart(std::string_view name) {
  if (name.size() <= kLongestKeptName) return name;
  std::size_t cut = kLongestKeptName;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// The number at the front of `text`, consumed; nothing when there are no digits.
std::optional<std::uint64_t> TakeNumber(std::string_view& text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no sign, so "+4321" fails, as do text without digits and values beyond 64
  // bits.
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::string TemporaryNameFor(std::string_view name, std::uint64_t process_id, std::uint64_t n) {
  std::string temporary = ".";
  temporary += KeptPart(name);
  temporary += kMark;
  temporary += std::to_string(process_id) + "-" + std::to_string(n);
  return temporary;
}

std::optional<std::uint64_t> ProcessOfTemporaryName(std::string_view entry, std::string_view name) {
  std::string_view kept = KeptPart(name);
  if (entry.size() < 1 + kept.size() + kMark.size() || entry[0] != '.' ||
      entry.substr(1, kept.size()) != kept || entry.substr(1 + kept.size(), kMark.size()) != kMark)
    return std::nullopt;
  std::string_view rest = entry.substr(1 + kept.size() + kMark.size());
  std::optional<std::uint64_t> process = TakeNumber(rest);
  if (!process || *process == 0 || rest.empty() || rest[0] != '-') return std::nullopt;
  rest.remove_prefix(1);
  if (!TakeNumber(rest) || !rest.empty()) return std::nullopt;
  return process;
}

std::string FreshTemporaryNameFor(std::string_view name, std::uint64_t process_id) {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t mix =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (counter.fetch_add(1) << 20);
  // fetch_add gives each call its own counter value, shifted 20 bits and XORed into the clock
  // count; the modulo keeps N below 1000000007.
  return TemporaryNameFor(name, process_id, mix % 1000000007);
}

}  // namespace tailsweep
