/*
 * Runs standard input, or any reader, through a StreamTrimmer block by block, writing the
 * passed-on bytes to an output stream or, when measuring, discarding them. TrimFrom is the shared
 * loop: it polls the stop callback, reads a block, hands it to Add, and at the end calls End and
 * then Finish. Read and write failures become a PlatformError carrying the errno text, and
 * FilterStandardInput turns that into exit status 2.
 */
#include "cli/standard_input.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/stream_trimming.h"
#include "engine/port/platform_error.h"

namespace tailsweep::cli {

namespace {

// Each read asks for up to 128 KiB into one buffer that is reused for the whole stream, so memory
// does not grow with the input.
constexpr std::size_t kReadSize = 1 << 17;

// When errno was not set, the message falls back to a generic cause, but the error kind is still
// derived from the errno value, zero included.
PlatformError StreamFailure(const char* what, int error) {
  std::string cause = error != 0 ? std::strerror(error) : "the stream failed";
  return PlatformError(ErrorKindOf(error), std::string("Cannot ") + what + ": " + cause + ".",
                       cause);
}

}  // namespace

namespace {

StreamOutcome TrimFrom(const StreamReader& read, std::FILE* out, bool binary,
                       const std::function<bool()>& stop_requested, const FinalBreak& policy) {
  // With a null `out` the sink does nothing, which is how MeasureStream only counts; a short
  // fwrite throws with the errno that fwrite left.
  StreamTrimmer trimmer([out](std::string_view bytes) {
    if (!out) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
      throw StreamFailure("write standard output", errno);
  });
  trimmer.SetPolicy(policy);
  std::vector<char> buffer(kReadSize);
  for (;;) {
    // The stop is checked before every read, so it takes effect at most one block late, and Finish
    // is never reached, so the held-back run is not written.
    if (stop_requested && stop_requested())
      throw PlatformError(ErrorKind::kOther, "Stopped before the input ended.");
    const std::size_t got = read(buffer.data(), buffer.size());
    if (got == 0) break;
    trimmer.Add(std::string_view(buffer.data(), got));
  }
  StreamOutcome outcome;
  // End must come first, since it gives the facts the text rule judges. Finish then trims only a
  // text stream, or any stream when binary was asked for; otherwise it passes the held bytes on
  // unchanged.
  outcome.text = IsText(trimmer.End());
  outcome.removed = trimmer.Finish(binary || outcome.text);
  outcome.added = trimmer.added();
  if (!binary && !outcome.text) outcome.removed = 0;
  return outcome;
}

}  // namespace

StreamOutcome TrimStream(std::FILE* in, std::FILE* out, bool binary,
                         const std::function<bool()>& stop_requested, const FinalBreak& policy) {
  return TrimFrom(
      [in, ended = false](char* buffer, std::size_t size) mutable -> std::size_t {
        // A terminal's end of input is not asked for twice.
        if (ended) return 0;
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, size, in);
        // A short read is either an error, which throws, or the end of input, which is kept in
        // `ended` so the next call returns 0 without reading again.
        if (got < size) {
          if (std::ferror(in)) throw StreamFailure("read standard input", errno);
          ended = std::feof(in) != 0;
        }
        return got;
      },
      out, binary, stop_requested, policy);
}

StreamOutcome MeasureStream(const StreamReader& read, bool binary,
                            const std::function<bool()>& stop_requested, const FinalBreak& policy) {
  return TrimFrom(read, nullptr, binary, stop_requested, policy);
}

int FilterStandardInput(std::FILE* in, std::FILE* out, std::FILE* errors, bool binary,
                        const FinalBreak& policy) {
  try {
    TrimStream(in, out, binary, {}, policy);
  } catch (const PlatformError& e) {
    // Output that could not be written is told when it is closed.
    if (!std::ferror(out)) std::fprintf(errors, "tailsweep-cli: %s\n", e.description().c_str());
    return 2;
  }
  return 0;
}

}  // namespace tailsweep::cli
