/*
 * Runs git as a child process for three questions: the tracked files (ls-files), the staged files
 * (diff --cached) and each staged object's bytes (one long-lived cat-file --batch). Output is
 * asked for with -z and split at NULs, so paths reach the caller as git prints them. A failed
 * exit, or a PlatformError from running or talking to git, becomes a GitError naming the command,
 * the folder and what went wrong. StagedContents shares one process across objects, so Open first
 * drains whatever the previous object left unread.
 */
#include "cli/git_files.h"

#include <set>
#include <string_view>

#include "cli/child_process.h"
#include "engine/port/platform_error.h"

namespace tailsweep::cli {

namespace {

// Git's words: what it wrote to standard error, on one line.
std::string GitWords(const ChildProcess& git, int status) {
  // Trailing line ends are dropped before the inner ones become spaces, so "fatal: x\n" ends
  // without a space.
  std::string words = git.ErrorText();
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.pop_back();
  for (char& c : words)
    if (c == '\n' || c == '\r') c = ' ';
  // Enough to say what went wrong; a usage text is cut.
  constexpr std::size_t kMostWords = 400;
  // For example, 1000 bytes of usage text become the first 400 followed by "...".
  if (words.size() > kMostWords) words = words.substr(0, kMostWords) + "...";
  // When git printed nothing on standard error, its exit status is all there is to say.
  if (words.empty()) words = "exit status " + std::to_string(status);
  return words;
}

// Used only in messages: the arguments are joined with spaces, unquoted, and without the "-C
// FOLDER" that the message names separately.
std::string Command(const std::vector<std::string>& args) {
  std::string command = "git";
  for (const std::string& arg : args) command += " " + arg;
  return command;
}

std::vector<std::string> GitArgs(const std::string& folder, std::vector<std::string> args) {
  // "git" goes first as the program to run; -C makes git behave as if started in `folder`.
  args.insert(args.begin(), {"git", "-C", folder});
  return args;
}

// Runs git in `folder` with `args` and returns its standard output.
std::string RunGit(const std::string& folder, const std::vector<std::string>& args) {
  try {
    ChildProcess git(GitArgs(folder, args));
    // Standard input is closed so that git never waits for input.
    git.CloseInput();
    // All output is read before Wait, so git does not stall on a full pipe while it is being
    // waited for.
    std::string output = git.ReadAll();
    const int status = git.Wait();
    if (status != 0)
      throw GitError(Command(args) + " failed in \"" + folder + "\": " + GitWords(git, status));
    return output;
  } catch (const PlatformError& e) {
    throw GitError(Command(args) + " failed in \"" + folder + "\": " + e.description());
  }
}

// Splits NUL-ended records.
std::vector<std::string_view> Records(std::string_view output) {
  std::vector<std::string_view> records;
  // A final NUL adds no empty record: "a\0b\0" gives "a" and "b", while "a\0b" gives the same two
  // records.
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find('\0', at);
    if (end == std::string_view::npos) end = output.size();
    records.push_back(output.substr(at, end - at));
    at = end + 1;
  }
  return records;
}

}  // namespace

std::vector<std::string> TrackedFiles(const std::string& folder) {
  const std::string output = RunGit(folder, {"ls-files", "-z", "--stage"});
  std::vector<std::string> files;
  std::set<std::string_view> seen;  // an unmerged file has several stages
  // "<mode> <object> <stage>\t<path>"
  for (std::string_view record : Records(output)) {
    const std::size_t tab = record.find('\t');
    if (tab == std::string_view::npos) continue;
    // The mode is the text before the first space.
    const std::string_view mode = record.substr(0, record.find(' '));
    const std::string_view path = record.substr(tab + 1);
    if (mode == "160000" || mode == "120000") continue;
    // `seen` holds views into `output`, which outlives the loop.
    if (seen.insert(path).second) files.emplace_back(path);
  }
  return files;
}

std::vector<StagedFile> StagedFiles(const std::string& folder) {
  // Outside a repository "git diff" would compare files instead: ask first.
  RunGit(folder, {"rev-parse", "--is-inside-work-tree"});
  const std::string output =
      RunGit(folder, {"diff", "--cached", "--raw", "-z", "--no-renames", "--no-abbrev",
                      "--diff-filter=ACMT", "--relative", "--no-ext-diff", "--no-textconv"});
  std::vector<StagedFile> files;
  // ":<old mode> <new mode> <old object> <new object> <status>", then the path.
  const std::vector<std::string_view> records = Records(output);
  // Records come in pairs, a header and then its path; an unpaired last record is ignored.
  for (std::size_t i = 0; i + 1 < records.size(); i += 2) {
    std::string_view head = records[i];
    if (head.empty() || head[0] != ':')
      throw GitError("git diff --cached gave \"" + std::string(head) + "\"");
    std::vector<std::string_view> fields;
    // Fields start after the ':'. Letting `at` reach the header's size keeps an empty last field,
    // so a short header is caught by the count below.
    for (std::size_t at = 1; at <= head.size();) {
      std::size_t end = head.find(' ', at);
      if (end == std::string_view::npos) end = head.size();
      fields.push_back(head.substr(at, end - at));
      at = end + 1;
    }
    if (fields.size() < 5) throw GitError("git diff --cached gave \"" + std::string(head) + "\"");
    // fields[1] and fields[3] are the new mode and the new object id, the staged side of the
    // change.
    files.push_back({std::string(records[i + 1]), std::string(fields[1]), std::string(fields[3])});
  }
  return files;
}

StagedContents::StagedContents(const std::string& folder) : folder_(folder) {}

StagedContents::~StagedContents() = default;

std::uint64_t StagedContents::Open(const std::string& blob) {
  try {
    // The process is started on the first Open and reused for every later object.
    if (!git_) git_ = std::make_unique<ChildProcess>(GitArgs(folder_, {"cat-file", "--batch"}));
    // What is left of an object opened before.
    char skip[4096];
    // Reading the previous object to its end also consumes its trailing line feed and clears
    // open_, which keeps the next header aligned.
    while (open_ && Read(skip, sizeof skip) > 0) {
    }
    git_->Write(blob + "\n");
    // "<object> blob <size>", or "<object> missing".
    std::string header;
    if (!git_->ReadLine(header))
      throw GitError("git cat-file --batch ended in \"" + folder_ +
                     "\": " + GitWords(*git_, git_->Wait()));
    const std::size_t space = header.rfind(' ');
    // A "missing" reply has no " blob ", so it is refused here.
    if (header.find(" blob ") == std::string::npos || space == std::string::npos)
      throw GitError("git cat-file --batch cannot read the staged object " + blob + " in \"" +
                     folder_ + "\": " + header);
    // The size is the text after the last space.
    left_ = std::stoull(header.substr(space + 1));
    open_ = true;
    return left_;
  } catch (const PlatformError& e) {
    throw GitError("git cat-file --batch failed in \"" + folder_ + "\": " + e.description());
  }
}

std::size_t StagedContents::Read(char* buffer, std::size_t size) {
  if (!open_) return 0;
  // At the end of an object, the line feed cat-file writes after it is consumed before 0 is
  // returned.
  if (left_ == 0) {
    // The line feed after the object.
    char end;
    git_->Read(&end, 1);
    open_ = false;
    return 0;
  }
  const std::size_t got =
      git_->Read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, left_)));
  // Zero bytes before left_ runs out means git closed its output.
  if (got == 0)
    throw GitError("git cat-file --batch ended in the middle of an object in \"" + folder_ + "\"");
  left_ -= got;
  return got;
}

}  // namespace tailsweep::cli
