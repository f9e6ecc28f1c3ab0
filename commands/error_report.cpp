#include "commands/error_report.h"

#include "engine/port/platform_error.h"

namespace tailsweep {

std::string BuildErrorReport(const std::string& description, const std::string& label, int step) {
  return description + "\r\n" + label + "at line " + std::to_string(step) + "\r\r" +
         "Please email screenshot of this message to " + kSupportAddress;
}

std::string DescribeException(const std::exception_ptr& failure) {
  try {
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

void ReportError(Dialogs& host, const std::string& label, const std::string& description,
                 int step) {
  host.MessageBox(BuildErrorReport(description, label, step), msgbox::kExclamation,
                  kErrorReportTitle);
}

void Trap::Report(const std::exception_ptr& failure) {
  ++failures_;
  ReportError(host_, label_, DescribeException(failure), last_step_);
}

}  // namespace tailsweep
