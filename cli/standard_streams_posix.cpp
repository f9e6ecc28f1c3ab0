#include <unistd.h>

#include "cli/output_closing.h"
#include "cli/standard_streams.h"

namespace tailsweep::cli {

struct StandardStreams::Console {};

// A buffer that holds the usage text whole: a write that fails is then the
// closing flush, which still knows its cause ("No space left on device").
// (The C library takes the size only with a buffer given.)
namespace {
char output_buffer[64 * 1024];
}  // namespace

StandardStreams::StandardStreams() : out_(stdout), errors_(stderr) {
  if (!isatty(fileno(out_))) std::setvbuf(out_, output_buffer, _IOFBF, sizeof output_buffer);
}

StandardStreams::~StandardStreams() = default;

int StandardStreams::Close(int status) { return CloseOutput(out_, errors_, status); }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)); }

}  // namespace tailsweep::cli
