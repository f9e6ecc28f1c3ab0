/*
 * Joins MainWindow to the program's commands. The constructor fills any unset option with a
 * platform default, works out the sample folders and creates the drag reorderer and the pointer
 * tracker. It then connects the buttons, the output-target controls and the list's handler slots.
 * Every handler runs its command through Handle, which hands it to Guarded with the host, so a
 * thrown failure becomes a host message instead of leaving the handler. SetUpAtStart passes *this
 * as the StartupWindow, so the start-up sequence fills the caption, icon, list column, folder and
 * options through the overrides at the end.
 */
#include "ui/main_window_wiring.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "commands/add_all_files.h"
#include "commands/add_files.h"
#include "commands/drag_reorder.h"
#include "commands/drop_files.h"
#include "commands/guarded.h"
#include "commands/list_editing.h"
#include "commands/removal_run.h"
#include "commands/sample_files.h"
#include "commands/window_skin.h"
#include "ui/app_icon.h"
#include "ui/list_view.h"
#include "ui/main_window.h"
#include "ui/pointer_tracking.h"
#include "ui/qt_host.h"

namespace tailsweep {

namespace {

std::string PlatformDesktopLocation() {
  // QFile::encodeName turns each platform path into the file system's local 8-bit encoding before
  // it becomes a std::string, and the desktop, home and data paths all take this same route.
  QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return QFile::encodeName(desktop).toStdString();
}

std::string PlatformHomeLocation() { return QFile::encodeName(QDir::homePath()).toStdString(); }

std::string PlatformDataLocation() {
  QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QFile::encodeName(data).toStdString();
}

}  // namespace

MainWindowWiring::MainWindowWiring(MainWindow& form, QtHost& host, FileSystem& fs,
                                   SettingsStore& settings, WiringOptions options)
    : form_(form),
      host_(host),
      fs_(fs),
      settings_(settings),
      options_(std::move(options)),
      output_target_(form),
      skin_(form, host),
      skin_engine_(fs),
      hand_pointer_(form) {
  // Each unset option is replaced here, before samples_ and the commands read it. An empty
  // user_data_folder counts as unset.
  if (!options_.random) options_.random = RandomSeededByTimeOfDay;
  if (!options_.desktop_location) options_.desktop_location = PlatformDesktopLocation;
  if (!options_.home_location) options_.home_location = PlatformHomeLocation;
  if (options_.user_data_folder.empty()) options_.user_data_folder = PlatformDataLocation();
  // samples_ is derived only after user_data_folder is filled in, so the sample copies land under
  // the platform data folder when the caller gave none.
  samples_ = SampleFoldersOf(options_.program_folder, options_.user_data_folder);
  // The same ListView is passed for both of DragReorder's list parameters. reorder_ lives exactly
  // as long as this object, and the list's mouse handlers call it.
  reorder_ = std::make_unique<DragReorder>(host_, busy_, *form_.ListView1(), *form_.ListView1(),
                                           options_.program_folder);
  // PointerTracking shares busy_ with the commands, so a marked busy state keeps its pointer, as
  // the pointer tests show with 11.
  pointer_tracking_ = new PointerTracking(form_, host_, host_, busy_);
  // Connections come last, once every member they capture exists. Each connect uses form_ as its
  // context object, so Qt drops the connection when the form is destroyed.
  ConnectButtons();
  ConnectOutputTarget();
  ConnectList();
}

MainWindowWiring::~MainWindowWiring() {
  // The list's handlers refer to this object.
  form_.ListView1()->handlers() = ListViewHandlers();
}

template <typename F>
void MainWindowWiring::Handle(F&& work) {
  // Every handler goes through here, so a failure inside any command ends only that command and is
  // reported through host_.
  Guarded(host_, std::forward<F>(work));
}

void MainWindowWiring::SetUpAtStart() {
  StartupServices services;
  // Each service takes a Trap from the start-up sequence; the skin step ignores it. The random
  // source and the two location functions are copied from options_, which the constructor has
  // already filled.
  services.apply_skin = [this](Trap&) {
    ApplyWindowSkin(fs_, skin_, skin_engine_, options_.program_folder);
  };
  services.load_hand_cursor = [this](Trap& trap) {
    LoadHandCursor(trap, fs_, hand_pointer_, options_.program_folder);
  };
  services.record_samples = [this](Trap& trap) {
    RecordSampleFilesAtStart(trap, host_, fs_, settings_, samples_);
  };
  services.random = options_.random;
  services.desktop_location = options_.desktop_location;
  services.home_location = options_.home_location;
  // *this is the StartupWindow here, so the sequence calls back into SetCaption, SetFolderText,
  // AssignOption1 and the other overrides below.
  Handle([&] { tailsweep::SetUpAtStart(host_, host_, fs_, settings_, *this, services); });
}

void MainWindowWiring::AddCommandLinePaths(const std::vector<std::string>& paths) {
  Handle([&] { AddDroppedPaths(host_, host_, fs_, *form_.ListView1(), paths); });
}

void MainWindowWiring::ConnectButtons() {
  // Adding all files in a folder, clearing, and starting a run each take busy_, sharing one
  // BusyState with the list handlers and the pointer tracking.
  ListView& list = *form_.ListView1();
  QObject::connect(form_.PushButton1(), &QPushButton::clicked, &form_,
                   [this, &list] { Handle([&] { AddFiles(host_, list); }); });
  QObject::connect(form_.PushButton5(), &QPushButton::clicked, &form_, [this, &list] {
    Handle([&] { AddAllFilesInFolder(host_, host_, host_, busy_, fs_, list, settings_); });
  });
  QObject::connect(form_.PushButton7(), &QPushButton::clicked, &form_,
                   [this, &list] { Handle([&] { ClearList(host_, busy_, list); }); });
  QObject::connect(form_.PushButton3(), &QPushButton::clicked, &form_, [this, &list] {
    Handle([&] { LoadSamples(host_, host_, host_, fs_, list, settings_, samples_); });
  });
  QObject::connect(form_.PushButton8(), &QPushButton::clicked, &form_, [this, &list] {
    Handle([&] {
      // A fresh RunWindow is built on each click from host_ and output_target_. output_target_
      // reads the form live, so the run sees the option and folder as they are at the moment of
      // the click.
      StartRemoving(RunWindow{host_, host_, host_, host_, output_target_}, busy_, fs_, list);
    });
  });
}

void MainWindowWiring::ConnectOutputTarget() {
  QObject::connect(form_.PushButton4(), &QPushButton::clicked, &form_, [this] {
    Handle([&] { ChooseOutputFolder(host_, settings_, output_target_); });
  });
  // The form's own option signals are used rather than QRadioButton::clicked. Selections made in
  // code through AssignOption therefore also reach SelectOverwrite and SelectSaveToFolder and are
  // stored.
  QObject::connect(&form_, &MainWindow::option1Clicked, &form_,
                   [this] { Handle([&] { SelectOverwrite(settings_, output_target_); }); });
  QObject::connect(&form_, &MainWindow::option2Clicked, &form_,
                   [this] { Handle([&] { SelectSaveToFolder(settings_, output_target_); }); });
  // textChanged fires for typing and for setText alike, so each keystroke stores the folder, and
  // so does a folder set by start-up or by the chooser.
  QObject::connect(form_.Text3(), &QLineEdit::textChanged, &form_,
                   [this] { Handle([&] { StoreFolderText(settings_, output_target_); }); });
}

void MainWindowWiring::ConnectList() {
  ListView& list = *form_.ListView1();
  // The list exposes plain std::function slots rather than signals. Each slot is overwritten here
  // and cleared again in the destructor.
  ListViewHandlers& h = list.handlers();
  h.drop = [this, &list](const std::vector<std::string>& paths) {
    Handle([&] { AddDroppedPaths(host_, host_, fs_, list, paths); });
  };
  h.double_click = [this, &list] { Handle([&] { RemoveOnDoubleClick(busy_, list); }); };
  h.delete_key = [this, &list](int shift) {
    // The Delete handler passes the fixed kDeleteKeyCode together with the shift state the list
    // reports.
    Handle([&] { RemoveOnDeleteKey(busy_, list, kDeleteKeyCode, shift); });
  };
  h.mouse_down = [this](const ListMouse& m) {
    // Press, click, move and release all go to the one DragReorder, which carries the drag state
    // from one event to the next.
    Handle([&] { reorder_->PressOnList(m.button, m.shift, m.position.x(), m.position.y()); });
  };
  h.item_click = [this](int index) { Handle([&] { reorder_->ClickEntry(index); }); };
  h.mouse_move = [this](const ListMouse& m) {
    Handle([&] { reorder_->MoveOverList(m.button, m.shift, m.position.x(), m.position.y()); });
  };
  h.mouse_up = [this](const ListMouse& m) {
    Handle([&] { reorder_->ReleaseOnList(m.button, m.shift, m.position.x(), m.position.y()); });
  };
}

void MainWindowWiring::SetCaption(const std::string& caption) {
  // Commands hand over text as bytes in std::string, and FromBytes turns it into the QString that
  // Qt shows.
  form_.setWindowTitle(FromBytes(caption));
}

void MainWindowWiring::SetApplicationIcon() { form_.setWindowIcon(ApplicationIcon()); }

void MainWindowWiring::SetApplicationTitle(const std::string& title) {
  // The application title is kept on the host, not the form. The first-start test reads it back
  // from the host.
  host_.SetApplicationTitle(title);
}

void MainWindowWiring::AddListColumn(const std::string& header) {
  form_.ListView1()->AddColumnHeader(header);
}

void MainWindowWiring::SetListColumnWidth(int column, int twips) {
  form_.ListView1()->SetColumnWidthTwips(column, twips);
}

void MainWindowWiring::SetFolderText(const std::string& text) {
  // Start-up writes the folder through the same adapter the commands read it from.
  output_target_.SetFolderText(text);
}

void MainWindowWiring::AssignOption1(bool selected) {
  // AssignOption is used instead of setChecked so that a false value can leave both options clear,
  // as a stored False/False pair needs.
  form_.AssignOption(form_.Option1(), selected);
}

void MainWindowWiring::AssignOption2(bool selected) {
  form_.AssignOption(form_.Option2(), selected);
}

}  // namespace tailsweep
