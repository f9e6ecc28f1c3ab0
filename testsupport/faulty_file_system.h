// A FileSystem wrapper with failure switches, for the faults a real disk
// rarely gives: a read error half-way through a file, a write error after some
// bytes, a failing rename, a folder listing that fails in the middle of a
// walk; and hooks that run at exact moments, for what another program or a
// signal does meanwhile (a file that vanishes between a folder's listing and
// the question about it). With every switch off it behaves as the file system
// it wraps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "engine/port/file_system.h"
#include "testsupport/forwarding_layers.h"

namespace tailsweep {

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : ForwardingFileSystem(base) {}

  // Switches; a negative byte count is off. They apply to every file and
  // folder, or only to the one whose path is `only_path` when that is set (a
  // folder as it was opened: the walk opens "T/B/" with its final "/").
  std::int64_t fail_read_at = -1;    // a bad byte: any read that covers byte N fails (EIO)
  std::int64_t fail_writes_at = -1;  // writing byte number N or later fails (ENOSPC)
  bool fail_truncate = false;        // shortening fails (EIO)
  bool fail_naming = false;          // giving a result file its name fails (EIO)
  // The folder listing (Folder::Entries) numbered N fails (EIO), counting
  // from 1 the listings the switches apply to; a negative number is off.
  int fail_listing_at = -1;
  std::string only_path;
  // Every listing of this folder (as opened, "T/B/") fails (EIO), whatever
  // `only_path` says; empty is off.
  std::string fail_listings_of;

  // Hooks; empty is off. Run once each time: before a file's current size is
  // queried (another program appends), and half-way through a copy.
  std::function<void(const std::string& path)> before_size_query;
  // Run once, with the file's full path, before an open folder opens a file
  // (something swapped in between the walk and the open).
  std::function<void(const std::string& path)> before_open_file;
  std::function<void()> midway_through_copy;
  // Runs once, with the file's path, right after a write at an offset
  // (WriteAt) that succeeded.
  std::function<void(const std::string& path)> after_write_at;
  // Runs every time, with the entry's full path, before a folder is asked
  // for a file's attribute word.
  std::function<void(const std::string& path)> before_file_attributes;
  // Runs every time, with the path as given, before a folder is opened.
  std::function<void(const std::string& path)> before_open_folder;
  // Runs every time, with the entry's path, before an output folder makes
  // a folder in it (another user's link or file appearing meanwhile).
  std::function<void(const std::string& path)> before_create_folder;
  // Runs every time, with the path as given, once a file is open for reading
  // or update (to hold it open a while, as a slow disk does).
  std::function<void(const std::string& path)> after_open;

  // What went through the wrapper (counted from any thread).
  std::atomic<int> opened_for_writing{0};  // files opened for writing, updating or as results
  std::atomic<int> copies{0};

  std::unique_ptr<File> OpenForReading(const std::string& path) override;
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override;
  std::unique_ptr<File> OpenExistingForWriting(const std::string& path) override;
  std::unique_ptr<File> CreateResultFile(const std::string& output_path, const FileInfo* like,
                                         std::uint32_t permissions = 0666) override;
  void NameResultFile(File& result, NameMode mode) override;
  void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) override;

  // The wrapped layer's own output folder, whose files go through the switches.
  std::unique_ptr<OutputFolder> OpenOutputFolder(const std::string& path) override;
  std::unique_ptr<Folder> OpenFolder(const std::string& path) override;

  // Empties `hook` and returns what it held, safely while other threads of
  // a run use the wrapper too (the switches are set before the run).
  template <typename Hook>
  Hook TakeHook(Hook& hook) {
    std::lock_guard<std::mutex> lock(hooks_mutex_);
    return std::exchange(hook, nullptr);
  }

  bool Applies(const std::string& path) const { return only_path.empty() || path == only_path; }
  // Counts a listing of the folder at `path`; true when the switches fail it.
  bool FailsListing(const std::string& path);
  // A file of the wrapped layer, under the switches; counted when opened
  // for writing.
  std::unique_ptr<File> Wrap(std::unique_ptr<File> file, bool for_writing = false);

 private:
  std::mutex hooks_mutex_;
  int listings_ = 0;  // listings the switches applied to
};

}  // namespace tailsweep
