// The classic attribute word, kept only where it must still be made:
// the file-system layer reports it, composed from plain facts on Linux and
// masked from the real attributes on Windows. Code above decodes it once into
// AttributeFacts and asks those, never a number.
//
// The word's bits: directory 16 for a folder, hidden 2 for a name that begins
// with ".", read-only 1 for a file the user may not write (never for a
// folder), archive 32 for a regular file, reparse point 1024 for a symbolic
// link, and system 4 for an entry on a kernel pseudo file system (proc,
// sysfs, devtmpfs ...); a folder there is hidden as well, so it reads 22.
// No other bit is ever set.
#pragma once

namespace tailsweep {

namespace attribute {
inline constexpr int kReadOnly = 1;
inline constexpr int kHidden = 2;
inline constexpr int kSystem = 4;
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;
inline constexpr int kReparsePoint = 1024;
}  // namespace attribute

// What Linux tells about an entry, from which its word is made.
struct EntryFacts {
  bool folder = false;
  bool regular_file = false;
  bool symbolic_link = false;
  bool hidden_name = false;
  bool writable = false;
  bool pseudo_file_system = false;
};
int AttributeWord(const EntryFacts& facts);

// The word read back as facts, one per bit.
struct AttributeFacts {
  bool read_only = false;
  bool hidden = false;
  bool system = false;
  bool directory = false;
  bool archive = false;
  bool reparse_point = false;
};
AttributeFacts FactsOfWord(int word);

}  // namespace tailsweep
