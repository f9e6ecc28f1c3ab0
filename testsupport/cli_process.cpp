/*
 * Runs the command-line binary as a child process, with its standard input, output and error on
 * files in a scratch folder. It waits for the child, then returns its exit status and the text
 * read back from the output files. On POSIX the command goes through std::system with shell
 * redirections; on Windows CreateProcessW gets inheritable file handles directly. RunCli reads
 * from the null device, while RunCliWithInput first writes the given input to a file and reads
 * from that. Every run uses the same ".out" and ".err" names, so runs sharing a scratch folder
 * must not overlap.
 */
#include "testsupport/cli_process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "testsupport/temp_dir.h"
#ifdef _WIN32
#include "engine/windows/wide_text.h"
#endif

namespace tailsweep {

#ifdef _WIN32

namespace {

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  // The handles are made inheritable and shared for reading and writing. Because the process is
  // created with handle inheritance on, the child can use them as its standard streams.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(WideFromUtf8(path).value().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// No shell here: the program starts with its standard streams on the files,
// and Windows splits the command line into its arguments.
namespace {

CliResult RunCliReading(const std::string& binary, const std::string& args,
                        const std::string& scratch_folder, const std::string& prefix,
                        const std::string& input_path) {
  std::string out = scratch_folder + "/.out", err = scratch_folder + "/.err";
  HANDLE out_file = Inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err_file = Inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE no_input = Inheritable(input_path, GENERIC_READ, OPEN_EXISTING);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = no_input;
  startup.hStdOutput = out_file;
  startup.hStdError = err_file;
  std::wstring command = WideFromUtf8(prefix + ShellQuoted(binary) + " " + args).value();
  PROCESS_INFORMATION process{};
  // The status starts at -1, so a process that fails to start reports -1 with empty output files,
  // which CREATE_ALWAYS had just emptied.
  DWORD status = static_cast<DWORD>(-1);
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // The parent's copies of all three handles are closed whether or not the process started.
  for (HANDLE handle : {out_file, err_file, no_input}) CloseHandle(handle);
  return {static_cast<int>(status), ReadWholeFile(out), ReadWholeFile(err)};
}

}  // namespace

CliResult RunCli(const std::string& binary, const std::string& args,
                 const std::string& scratch_folder, const std::string& prefix) {
  return RunCliReading(binary, args, scratch_folder, prefix, "NUL");
}

std::string ShellQuoted(const std::string& path) { return "\"" + path + "\""; }

#else

namespace {

CliResult RunCliReading(const std::string& binary, const std::string& args,
                        const std::string& scratch_folder, const std::string& prefix,
                        const std::string& input_path) {
  std::string out = scratch_folder + "/.out", err = scratch_folder + "/.err";
  // With a prefix such as a setpriv command, the redirections apply to the whole command line.
  // Each path is quoted, so spaces in the scratch folder do not split it.
  std::string command = prefix + ShellQuoted(binary) + " " + args + " >" + ShellQuoted(out) +
                        " 2>" + ShellQuoted(err) + " <" + ShellQuoted(input_path);
  int raw = std::system(command.c_str());
  // std::system returns a wait status. When WIFEXITED is false, a signal ended the child, and the
  // result is -1 as CliResult documents.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}

}  // namespace

CliResult RunCli(const std::string& binary, const std::string& args,
                 const std::string& scratch_folder, const std::string& prefix) {
  return RunCliReading(binary, args, scratch_folder, prefix, "/dev/null");
}

std::string ShellQuoted(const std::string& path) { return "'" + path + "'"; }

#endif

CliResult RunCliWithInput(const std::string& binary, const std::string& args,
                          const std::string& scratch_folder, const std::string& input) {
  std::string input_path = scratch_folder + "/.in";
  std::FILE* file = std::fopen(input_path.c_str(), "wb");
  // If the input file cannot be created, no process runs; status -1 and the message come back as
  // the error text.
  if (!file) return {-1, "", "cannot write " + input_path};
  std::fwrite(input.data(), 1, input.size(), file);
  std::fclose(file);
  // The written input file takes the place of the null device, and no prefix is used.
  return RunCliReading(binary, args, scratch_folder, "", input_path);
}

}  // namespace tailsweep
