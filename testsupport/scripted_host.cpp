/*
 * Plays the host for command tests: each call is appended to `events` in order, as a HostEvent
 * with its text, style, title and number, and each dialog takes its answer from the DialogAnswers
 * queues. The query methods filter that one list afterwards, so they see only what was recorded
 * before they are called. Error reports are also kept whole in `failures`.
 */
#include "testsupport/scripted_host.h"

#include "commands/error_report.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

namespace {
// Builds one record; fields a call does not use stay empty or zero.
HostEvent Event(HostEvent::Kind kind, const std::string& text, int style = 0,
                const std::string& title = "", double value = 0) {
  HostEvent e;
  e.kind = kind;
  e.text = text;
  e.style = style;
  e.title = title;
  e.value = value;
  return e;
}
}  // namespace

void ScriptedHost::ShowErrorReport(const FailureRecord& failure) {
  failures.push_back(failure);
  // Keeps the whole record before the base Dialogs shows the report, so tests can check its step
  // and kind as well as its text.
  Dialogs::ShowErrorReport(failure);
}

int ScriptedHost::MessageBox(const std::string& prompt, int style, const std::string& title) {
  events.push_back(Event(HostEvent::kMessage, prompt, style, title));
  return NextMessageAnswer(style);
}

std::string ScriptedHost::InputBox(const std::string& prompt, const std::string& default_text) {
  events.push_back(Event(HostEvent::kInput, prompt));
  last_input_default = default_text;
  return Next(input_answers);
}

std::vector<std::string> ScriptedHost::OpenFileDialog(const OpenFileRequest& request) {
  events.push_back(Event(HostEvent::kOpenFile, request.title));
  last_open_file_request = request;
  std::vector<std::string> answer = Next(open_file_answers);
  // The sentinel answer stands in for a selection too large for the dialog and becomes the
  // platform's error.
  if (answer == std::vector<std::string>{"!too-many"})
    throw PlatformError(ErrorKind::kSelectionTooLarge,
                        "The selected file names do not fit the dialog's buffer.");
  return answer;
}

std::string ScriptedHost::BrowseForFolder(const std::string& prompt,
                                          const std::string& initial_folder) {
  events.push_back(Event(HostEvent::kBrowse, prompt));
  last_browse_initial = initial_folder;
  return Next(folder_answers);
}

void ScriptedHost::SetMousePointer(int shape) {
  pointer_shape = shape;
  // The shape is recorded both as text and as the number, besides being kept as the current
  // pointer.
  events.push_back(Event(HostEvent::kPointer, std::to_string(shape), 0, "", double(shape)));
}

void ScriptedHost::SetProgressValue(double position) {
  events.push_back(Event(HostEvent::kProgress, "", 0, "", position));
}

void ScriptedHost::SetProgressCaption(const std::string& caption) {
  events.push_back(Event(HostEvent::kCaption, caption));
}

void ScriptedHost::DoEvents() {
  events.push_back(Event(HostEvent::kDoEvents, ""));
  // The event is recorded before the callback runs, so it comes ahead of anything the callback
  // makes the host record.
  if (on_do_events) on_do_events();
}

void ScriptedHost::OpenWithDesktop(const std::string& folder_or_address) {
  events.push_back(Event(HostEvent::kOpen, folder_or_address));
}

std::vector<std::string> ScriptedHost::Messages() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == HostEvent::kMessage) out.push_back(e.text);
  return out;
}

std::vector<std::string> ScriptedHost::Reports() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == HostEvent::kMessage && e.style == msgbox::kExclamation &&
        e.title == kErrorReportTitle)
      out.push_back(e.text);
  return out;
}

std::vector<std::string> ScriptedHost::PlainMessages() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == HostEvent::kMessage && e.title != kErrorReportTitle) out.push_back(e.text);
  return out;
}

std::vector<HostEvent> ScriptedHost::EventsOf(HostEvent::Kind kind) const {
  std::vector<HostEvent> out;
  for (const auto& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

}  // namespace tailsweep
