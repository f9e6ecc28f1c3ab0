#include <unistd.h>

#include "cli/output_closing.h"
#include "cli/standard_streams.h"

namespace tailsweep::cli {

struct StandardStreams::Console {};

StandardStreams::StandardStreams() : out_(stdout), errors_(stderr) {}

StandardStreams::~StandardStreams() = default;

int StandardStreams::Close(int status) { return CloseOutput(out_, errors_, status); }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)); }

}  // namespace tailsweep::cli
