#include "commands/add_files.h"

#include <vector>

#include "commands/error_report.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

namespace {

// Splits at every NUL, keeping empty items.
std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t nul; (nul = text.find('\0', start)) != std::string::npos; start = nul + 1)
    items.push_back(text.substr(start, nul - start));
  items.push_back(text.substr(start));
  return items;
}

}  // namespace

// Step numbers shown by Add Files' error reports.
namespace step {
constexpr int kShowDialog = 100;
constexpr int kTooMany = 102;
constexpr int kAppendOne = 106;
constexpr int kAppendEach = 108;
}  // namespace step

void AddFiles(Dialogs& host, FileList& list) {
  Trap trap(host, label::kAddFiles);
  OpenFileRequest request;
  request.title = kAddFilesTitle;
  request.filter = kAddFilesFilter;
  request.flags = kAddFilesFlags;
  request.max_file_size = kAddFilesCapacity;

  std::string selection;
  bool too_many = false;
  trap.Step(step::kShowDialog, [&] {
    try {
      selection = host.OpenFileDialog(request);
    } catch (const PlatformError& e) {
      if (e.number() != error_number::kSelectionTooLarge) throw;
      too_many = true;
    }
  });
  if (too_many) {
    trap.Step(step::kTooMany, [&] { host.MessageBox(kTooManyFilesMessage, msgbox::kOkOnly, ""); });
    return;
  }
  if (selection.empty()) return;

  std::vector<std::string> items = SplitAtNul(selection);
  if (items.size() == 1) {
    trap.Step(step::kAppendOne, [&] { list.AppendEntry(items[0]); });
    return;
  }
  const std::string& folder = items[0];
  for (size_t i = 1; i < items.size(); ++i)
    trap.Step(step::kAppendEach, [&] { list.AppendEntry(NormalizePath(folder + "/" + items[i])); });
}

}  // namespace tailsweep
