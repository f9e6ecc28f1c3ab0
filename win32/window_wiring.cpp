/*
 * Connects the main window and its list to the program's commands and acts as the StartupWindow
 * that the start-up sequence writes into. The constructor fills any unset options with defaults,
 * derives the sample folders, builds the drag reorder and the drop target, then fills the window's
 * and the list's handler slots with lambdas that capture this. Each handler, and the start-up run,
 * goes through Handle, which passes the work to Guarded with the dialogs. The destructor empties
 * those slots and revokes the drop registration, because the lambdas would otherwise outlive this
 * object.
 */
#include "win32/window_wiring.h"

#include "commands/add_all_files.h"
#include "commands/add_files.h"
#include "commands/drag_reorder.h"
#include "commands/drop_files.h"
#include "commands/guarded.h"
#include "commands/list_editing.h"
#include "commands/pointer_rules.h"
#include "commands/removal_run.h"
#include "commands/sample_files.h"
#include "commands/window_skin.h"
#include "win32/drop_target.h"
#include "win32/known_folders.h"
#include "win32/list_control.h"
#include "win32/main_window.h"
#include "win32/wide.h"

namespace tailsweep {

namespace {

std::string DefaultSampleCopiesFolder() {
  std::string data = LocalAppDataLocation();
  return data.empty() ? "" : data + "\\Tailsweep\\Samples";
}

// An id with no spec, such as the plain area, counts as no push button.
bool IsPushButtonId(int id) {
  const ControlSpec* spec = ControlSpecOf(id);
  return spec && spec->type == ControlType::kPushButton;
}

}  // namespace

WindowWiring::WindowWiring(MainWindow& form, Dialogs& dialogs, Desktop& desktop, FileSystem& fs,
                           SettingsStore& settings, WiringOptions options)
    : form_(form),
      dialogs_(dialogs),
      desktop_(desktop),
      fs_(fs),
      settings_(settings),
      options_(std::move(options)),
      host_(form),
      output_target_(form),
      skin_(form),
      skin_engine_(fs),
      hand_pointer_(form) {
  // Only unset members are replaced, so a caller or test can supply its own random source and
  // folders.
  if (!options_.random) options_.random = RandomSeededByTimeOfDay;
  if (!options_.desktop_location) options_.desktop_location = DesktopLocation;
  if (!options_.home_location) options_.home_location = ProfileLocation;
  if (options_.sample_copies_folder.empty())
    options_.sample_copies_folder = DefaultSampleCopiesFolder();
  // This must follow the defaulting above, since it reads sample_copies_folder after any default
  // is filled in.
  samples_ = {options_.program_folder + "\\Samples", options_.sample_copies_folder};
  reorder_ = std::make_unique<DragReorder>(host_, busy_, form_.List(), form_.List(),
                                           options_.program_folder);
  // A drop takes the same path as command-line paths: AddDroppedPaths inside Handle.
  drop_target_ = std::make_unique<ListDropTarget>([this](const std::vector<std::string>& paths) {
    Handle([&] { AddDroppedPaths(dialogs_, host_, fs_, form_.List(), paths); });
  });
  // The result is kept so the destructor revokes only a registration that succeeded.
  drop_registered_ = RegisterListDropTarget(form_.List().Handle(), *drop_target_);
  // Connections come last, because the list handlers call reorder_, which must already exist.
  ConnectWindow();
  ConnectList();
}

WindowWiring::~WindowWiring() {
  // The window's handlers refer to this object.
  form_.Events() = MainWindowEvents();
  form_.List().Handlers() = ListHandlers();
  // Revoking only when registered keeps a failed registration from being revoked.
  if (drop_registered_) RevokeDragDrop(form_.List().Handle());
}

template <typename F>
void WindowWiring::Handle(F&& work) {
  Guarded(dialogs_, std::forward<F>(work));
}

// Each service lambda captures this and is called by the sequence with its own Trap. apply_skin
// ignores that trap.
void WindowWiring::SetUpAtStart() {
  StartupServices services;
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
  // Passing *this lets the sequence call the StartupWindow overrides below: caption, icon, title,
  // column, folder text and options.
  Handle([&] { tailsweep::SetUpAtStart(dialogs_, desktop_, fs_, settings_, *this, services); });
}

void WindowWiring::AddCommandLinePaths(const std::vector<std::string>& paths) {
  Handle([&] { AddDroppedPaths(dialogs_, host_, fs_, form_.List(), paths); });
}

// An id not listed here, including any other push button, does nothing.
void WindowWiring::ButtonClicked(int id) {
  ListControl& list = form_.List();
  switch (id) {
    case control_id::kPushButton1:
      return Handle([&] { AddFiles(dialogs_, list); });
    case control_id::kPushButton5:
      return Handle(
          [&] { AddAllFilesInFolder(dialogs_, host_, host_, busy_, fs_, list, settings_); });
    case control_id::kPushButton7:
      return Handle([&] { ClearList(dialogs_, busy_, list); });
    case control_id::kPushButton3:
      return Handle(
          [&] { LoadSamples(dialogs_, host_, desktop_, fs_, list, settings_, samples_); });
    case control_id::kPushButton8:
      return Handle([&] {
        StartRemoving(RunWindow{dialogs_, host_, host_, host_, output_target_}, busy_, fs_, list);
      });
    case control_id::kPushButton4:
      return Handle([&] { ChooseOutputFolder(dialogs_, settings_, output_target_); });
  }
}

void WindowWiring::ConnectWindow() {
  MainWindowEvents& events = form_.Events();
  events.button_clicked = [this](int id) { ButtonClicked(id); };
  events.option_clicked = [this](int id) {
    Handle([&] {
      if (id == control_id::kOption1)
        SelectOverwrite(settings_, output_target_);
      else
        SelectSaveToFolder(settings_, output_target_);
    });
  };
  events.folder_text_changed = [this] {
    Handle([&] { StoreFolderText(settings_, output_target_); });
  };
  events.pointer_moved = [this](int over) {
    Handle([&] {
      if (IsPushButtonId(over))
        PointerOverPushButton(host_, busy_);
      else
        PointerOverPlainArea(host_, busy_);
    });
  };
}

void WindowWiring::ConnectList() {
  ListControl& list = form_.List();
  ListHandlers& h = list.Handlers();
  // The list is captured by reference; it belongs to form_, which outlives this object's handlers.
  h.double_click = [this, &list] { Handle([&] { RemoveOnDoubleClick(busy_, list); }); };
  h.delete_key = [this, &list](int shift) {
    Handle([&] { RemoveOnDeleteKey(busy_, list, kDeleteKeyCode, shift); });
  };
  h.mouse_down = [this](const ListMouse& m) {
    Handle([&] { reorder_->PressOnList(m.button, m.shift, m.x, m.y); });
  };
  h.item_click = [this](int index) { Handle([&] { reorder_->ClickEntry(index); }); };
  h.mouse_move = [this](const ListMouse& m) {
    Handle([&] { reorder_->MoveOverList(m.button, m.shift, m.x, m.y); });
  };
  h.mouse_up = [this](const ListMouse& m) {
    Handle([&] { reorder_->ReleaseOnList(m.button, m.shift, m.x, m.y); });
  };
}

void WindowWiring::SetCaption(const std::string& caption) {
  SetWindowTextW(form_.Handle(), Wide(caption).c_str());
}

void WindowWiring::SetApplicationIcon() {
  // Resource 1 of the program: the application icon.
  HINSTANCE program = GetModuleHandleW(nullptr);
  // The icon is loaded at the requested square size. LoadImageW returns null when resource 1 is
  // missing.
  auto load = [&](int size) {
    return static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
  };
  // The large and small icons use the system's sizes for each, so the two loads can differ or fail
  // independently.
  HICON big = load(GetSystemMetrics(SM_CXICON));
  HICON small = load(GetSystemMetrics(SM_CXSMICON));
  // The icons are set when at least one loaded, so a null one may be passed alongside the other.
  if (big || small) form_.SetIcons(big, small);
}

void WindowWiring::SetApplicationTitle(const std::string& title) {
  // The title is kept even when no callback is set, so ApplicationTitle still reports it.
  app_title_ = title;
  if (options_.set_application_title) options_.set_application_title(title);
}

void WindowWiring::AddListColumn(const std::string& header) {
  form_.List().AddColumnHeader(header);
}

void WindowWiring::SetListColumnWidth(int column, int twips) {
  form_.List().SetColumnWidthTwips(column, twips);
}

void WindowWiring::SetFolderText(const std::string& text) { output_target_.SetFolderText(text); }

void WindowWiring::AssignOption1(bool selected) {
  form_.AssignOption(control_id::kOption1, selected);
}

void WindowWiring::AssignOption2(bool selected) {
  form_.AssignOption(control_id::kOption2, selected);
}

}  // namespace tailsweep
