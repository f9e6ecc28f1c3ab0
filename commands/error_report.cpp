/*
 * Turns a failure caught in a trapped command into its report: the command's label, the classic
 * error number of the failure's kind, the step reached, and the joined message text. RecordOf
 * gathers these into a FailureRecord and ReportTextOf builds the text from it. Trap::ReportAt
 * counts the failure and shows it through Dialogs::ShowErrorReport.
 */
#include "commands/error_report.h"

namespace tailsweep {

const char* LabelOf(Command command) {
  switch (command) {
    case Command::kFormLoad:
      return label::kFormLoad;
    case Command::kAddFiles:
      return label::kAddFiles;
    case Command::kLoadSamples:
      return label::kLoadSamples;
    case Command::kChooseOutputFolder:
      return label::kChooseOutputFolder;
    case Command::kAddAllFiles:
      return label::kAddAllFiles;
    case Command::kClearList:
      return label::kClearList;
    case Command::kStartRemoving:
      return label::kStartRemoving;
    case Command::kSubFolders:
      break;
  }
  // Command::kSubFolders breaks out of the switch to reach this label.
  return label::kSubDirectories;
}

int ClassicErrorNumber(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNotFound:
      return 53;
    case ErrorKind::kPathNotFound:
      return 76;
    case ErrorKind::kPermissionDenied:
      return 70;
    case ErrorKind::kAlreadyExists:
      return 58;
    case ErrorKind::kDiskFull:
      return 61;
    case ErrorKind::kInvalidArgument:
      return 5;
    case ErrorKind::kOverflow:
      return 6;
    case ErrorKind::kNotANumber:
      return 13;
    case ErrorKind::kSelectionTooLarge:
      return 20476;
    case ErrorKind::kInvalidPicture:
      return 481;
    case ErrorKind::kNotRegularFile:
    case ErrorKind::kOther:
      break;
  }
  // kNotRegularFile, kOther and any kind the switch does not name all end here with 75.
  return 75;
}

int RemovalStepOf(FileStage stage, bool overwrite) {
  if (stage == FileStage::kRead) return 116;
  return overwrite ? 128 : 134;
}

std::string BuildErrorReport(const std::string& description, const std::string& label, int step) {
  return description + "\r\n" + label + "at line " + std::to_string(step) + "\r\r" +
         "Please email screenshot of this message to " + kSupportAddress;
}

std::string ReportTextOf(const FailureRecord& failure) {
  return BuildErrorReport(failure.description, LabelOf(failure.command), failure.step);
}

std::string DescribeException(const std::exception_ptr& failure) {
  try {
    // bad_alloc is caught before std::exception because it derives from it. The catch-all keeps a
    // non-standard throw from escaping.
    std::rethrow_exception(failure);
  } catch (const PlatformError& e) {
    return e.description();
  } catch (const std::bad_alloc&) {
    return "Out of memory.";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown failure.";
  }
}

FailureRecord RecordOf(Command command, int step, const std::exception_ptr& failure) {
  FailureRecord record{command, step, std::nullopt, 0, DescribeException(failure)};
  try {
    // The failure is rethrown a second time only to read its kind. Any other exception leaves kind
    // empty and number 0.
    std::rethrow_exception(failure);
  } catch (const PlatformError& e) {
    record.kind = e.kind();
    record.number = ClassicErrorNumber(e.kind());
  } catch (...) {
  }
  return record;
}

void Dialogs::ShowErrorReport(const FailureRecord& failure) {
  MessageBox(ReportTextOf(failure), msgbox::kExclamation, kErrorReportTitle);
}

void Trap::ReportAt(int step, const std::exception_ptr& failure) {
  ++failures_;
  last_step_ = step;
  dialogs_.ShowErrorReport(RecordOf(command_, step, failure));
}

}  // namespace tailsweep
