// A host for command tests: answers dialogs from queues and records, in order,
// everything the user would see (messages, reports, pointer and progress changes).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/host.h"
#include "testsupport/dialog_answers.h"

namespace tailsweep {

struct HostEvent {
  enum Kind {
    kMessage,
    kInput,
    kOpenFile,
    kBrowse,
    kPointer,
    kProgress,
    kCaption,
    kDoEvents,
    kOpen
  };
  Kind kind;
  std::string text;   // prompt, caption, path; pointer and progress as decimal text
  int style = 0;      // message-box style
  std::string title;  // message-box title as passed ("" = application title)
  double value = 0;   // progress position or pointer shape
};

// Dialogs are answered from the queues of DialogAnswers; the open-file answer
// "!too-many" throws ErrorKind::kSelectionTooLarge.
class ScriptedHost : public Dialogs,
                     public WindowPointer,
                     public ProgressDisplay,
                     public EventPump,
                     public Desktop,
                     public DialogAnswers {
 public:
  int pointer_shape = 0;

  // Called on every DoEvents, to play the user's actions during a long command.
  std::function<void()> on_do_events;

  std::vector<HostEvent> events;
  // The error reports shown, as records, in order (each also a message event).
  std::vector<FailureRecord> failures;

  void ShowErrorReport(const FailureRecord& failure) override;
  int MessageBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& default_text) override;
  std::vector<std::string> OpenFileDialog(const OpenFileRequest& request) override;
  std::string BrowseForFolder(const std::string& prompt,
                              const std::string& initial_folder) override;
  int MousePointer() const { return pointer_shape; }
  void SetMousePointer(int shape) override;
  void SetProgressValue(double position) override;
  void SetProgressCaption(const std::string& caption) override;
  void DoEvents() override;
  void OpenWithDesktop(const std::string& folder_or_address) override;

  // The last request passed to OpenFileDialog, and the last input-box default.
  OpenFileRequest last_open_file_request;
  std::string last_input_default;
  std::string last_browse_initial;

  // The prompts of message boxes (reports included), in order.
  std::vector<std::string> Messages() const;
  // Only the error reports (style 48, title "Application Error").
  std::vector<std::string> Reports() const;
  // Only the plain messages (everything but the reports).
  std::vector<std::string> PlainMessages() const;
  std::vector<HostEvent> EventsOf(HostEvent::Kind kind) const;
};

}  // namespace tailsweep
