// Copying a range of a sparse file without filling its holes: only the
// stretches of data are copied, and the holes between them stay holes in
// the output, as a copy with `cp` gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tailsweep {

// An open file and the path its failures name.
struct OpenDescriptor {
  int fd;
  const std::string& path;
};

// Copies `length` bytes of the source at `offset` to the output's position.
using CopyStretch = std::function<void(std::uint64_t offset, std::uint64_t length)>;

// Copies `length` bytes of `from`, starting at `offset`, to `to` at its
// position: `copy_data` copies each stretch of data, after the output's
// position was moved to its place, and holes are left where `from` has them.
// The output then ends, and its position stands, where a plain copy would
// leave them. Returns false, having changed nothing, where holes gain
// nothing or cannot be kept: a short range, a range without holes, a file
// system that does not tell where they are, an output that already has bytes
// where the range goes (a hole there would keep them). Failures throw
// FileError (the source grew shorter: read stage; the output: write stage).
bool CopyKeepingHoles(OpenDescriptor from, std::uint64_t offset, std::uint64_t length,
                      OpenDescriptor to, const CopyStretch& copy_data);

}  // namespace tailsweep
