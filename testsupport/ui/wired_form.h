// Test help: the real MainWindow, wired to the real commands, the real disk
// (through the fault wrapper, its switches off until a test sets one) and a
// real settings file in a temporary folder, with its dialogs answered from
// queues (the window's own parts, pointer, progress bar and options, stay real).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/posix/posix_file_system.h"
#include "testsupport/dialog_answers.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"
#include "ui/list_view.h"
#include "ui/main_window.h"
#include "ui/main_window_wiring.h"
#include "ui/qt_host.h"
#include "ui/qt_settings_store.h"

namespace tailsweep {

// The window's own host with its dialogs answered from the queues of
// DialogAnswers, recording what they showed.
class ScriptedDialogsHost : public QtHost, public DialogAnswers {
 public:
  using QtHost::QtHost;

  struct Message {
    std::string prompt;
    int style;
    std::string title;  // as shown: "" became the application title
  };
  std::vector<Message> messages;
  std::vector<std::string> prompts;  // input boxes and folder choosers
  bool real_file_dialog = false;     // show Qt's own file dialog instead of the queue

  int MessageBox(const std::string& prompt, int style, const std::string& title) override {
    messages.push_back({prompt, style, title.empty() ? ApplicationTitle() : title});
    return NextMessageAnswer(style);
  }
  std::string InputBox(const std::string& prompt, const std::string& default_text) override {
    prompts.push_back(prompt + " [" + default_text + "]");
    return Next(input_answers);
  }
  std::vector<std::string> OpenFileDialog(const OpenFileRequest& request) override {
    if (real_file_dialog) return QtHost::OpenFileDialog(request);
    return Next(open_file_answers);
  }
  std::string BrowseForFolder(const std::string& prompt, const std::string& initial) override {
    prompts.push_back(prompt + " [" + initial + "]");
    return Next(folder_answers);
  }

  std::vector<std::string> Prompts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.prompt);
    return out;
  }
};

// One started window. `program_folder` holds no skin, cursor or samples
// unless a test puts them there. The user's home is `config_folder`, with a
// desktop folder `desktop` and the data folder "data" (made when needed).
struct WiredForm {
  explicit WiredForm(const std::string& config_folder, const std::string& program_folder = "")
      : settings(QString::fromStdString(config_folder + "/Tailsweep.ini")),
        host(form),
        desktop(config_folder + "/Desktop") {
    std::filesystem::create_directories(desktop);
    form.SetCloseAction([this] { ++closes; });
    host.SetDesktopOpener([this](const QUrl& url) { opened.push_back(url); });
    WiringOptions options;
    options.program_folder = program_folder.empty() ? config_folder : program_folder;
    options.user_data_folder = config_folder + "/data";
    options.random = [] { return 0.5; };
    options.desktop_location = [this] { return desktop; };
    options.home_location = [config_folder] { return config_folder; };
    wiring = std::make_unique<MainWindowWiring>(form, host, disk, settings, options);
  }

  // The line "key=value" as it stands in the settings file ("(absent)" when
  // the key is not there), read from the disk, not from any cache.
  std::string Stored(const std::string& key) {
    std::string content = "\n";
    try {
      content += ReadWholeFile(settings.FileName().toStdString());
    } catch (...) {
      return "(absent)";
    }
    size_t at = content.find("\n" + key + "=");
    if (at == std::string::npos) return "(absent)";
    size_t begin = at + key.size() + 2;
    return content.substr(begin, content.find('\n', begin) - begin);
  }

  PosixFileSystem real_disk;
  FaultyFileSystem disk{real_disk};
  QtSettingsStore settings;
  MainWindow form;
  ScriptedDialogsHost host;
  std::string desktop;
  std::unique_ptr<MainWindowWiring> wiring;
  std::vector<QUrl> opened;
  int closes = 0;
};

// The texts of the list's entries, in order.
inline std::vector<std::string> Entries(const ListView& list) {
  std::vector<std::string> texts;
  for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryAt(i));
  return texts;
}

}  // namespace tailsweep
