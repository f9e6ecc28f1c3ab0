// The input box: a dialog template built in memory (no resource), with the
// prompt above, OK and Cancel to the right and the text box below.
#include <string>
#include <vector>

#include "win32/win32_dialogs.h"
#include "win32/windows_api.h"

namespace tailsweep {

namespace {

constexpr int kPromptId = 10;
constexpr int kTextId = 11;

// Writes a dialog template word by word, keeping the alignments it asks for.
class TemplateWriter {
 public:
  void Word(WORD value) { words_.push_back(value); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const wchar_t* text) {
    for (; *text; ++text) Word(static_cast<WORD>(*text));
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2) Word(0);
  }
  // One control: its style, place in dialog units, id, class atom and text.
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
            const wchar_t* text) {
    AlignToDword();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
    Word(id);
    Word(0xFFFF);
    Word(atom);
    Text(text);
    Word(0);  // no creation data
  }
  const DLGTEMPLATE* Template() const {
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
  }

 private:
  std::vector<WORD> words_;
};

struct InputState {
  const std::wstring* prompt;
  std::wstring* text;
};

INT_PTR CALLBACK InputProcedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, l);
      state = reinterpret_cast<InputState*>(l);
      SetDlgItemTextW(dialog, kPromptId, state->prompt->c_str());
      HWND box = GetDlgItem(dialog, kTextId);
      SendMessageW(box, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
      SetWindowTextW(box, state->text->c_str());
      SendMessageW(box, EM_SETSEL, 0, -1);
      SetFocus(box);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        HWND box = GetDlgItem(dialog, kTextId);
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
        text.resize(
            static_cast<size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
        *state->text = text;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

bool ShowInputBox(HWND owner, const std::wstring& title, const std::wstring& prompt,
                  std::wstring& text) {
  TemplateWriter writer;
  writer.Dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  writer.Dword(0);
  writer.Word(4);  // controls
  for (short v : {0, 0, 240, 90}) writer.Word(static_cast<WORD>(v));
  writer.Word(0);  // no menu
  writer.Word(0);  // the standard dialog class
  writer.Text(title.c_str());
  writer.Word(8);
  writer.Text(L"MS Shell Dlg");
  constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
  writer.Item(SS_LEFT | SS_NOPREFIX, 7, 7, 170, 56, kPromptId, kStatic, L"");
  writer.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 183, 7, 50, 14, IDOK, kButton, L"OK");
  writer.Item(BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 183, 25, 50, 14, IDCANCEL, kButton, L"Cancel");
  writer.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 7, 68, 226, 14, kTextId, kEdit,
              L"");
  InputState state{&prompt, &text};
  INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), writer.Template(), owner,
                                           InputProcedure, reinterpret_cast<LPARAM>(&state));
  return answer == IDOK;
}

}  // namespace tailsweep
