/*
 * Implements the drop target for the file list. DragEnter records whether the data carries a
 * CF_HDROP file list, DragOver reuses that answer, and DragLeave and Drop clear it. Drop checks
 * the data again, reads the paths once through PathsOf and passes them to the handler.
 */
#include "win32/drop_target.h"

#include <shellapi.h>

#include "commands/drop_files.h"
#include "win32/wide.h"

namespace tailsweep {

namespace {

FORMATETC FileListFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool OffersFileList(IDataObject* data) {
  FORMATETC format = FileListFormat();
  // A null data object counts as offering no files.
  return data && data->QueryGetData(&format) == S_OK;
}

}  // namespace

HRESULT ListDropTarget::QueryInterface(REFIID id, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT ListDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  offers_files_ = OffersFileList(data);
  *effect = static_cast<DWORD>(DropEffectFor(offers_files_, static_cast<int>(*effect)));
  return S_OK;
}

HRESULT ListDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  *effect = static_cast<DWORD>(DropEffectFor(offers_files_, static_cast<int>(*effect)));
  return S_OK;
}

HRESULT ListDropTarget::DragLeave() {
  offers_files_ = false;
  return S_OK;
}

HRESULT ListDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  *effect = static_cast<DWORD>(DropEffectFor(OffersFileList(data), static_cast<int>(*effect)));
  // Cleared before the handler runs, so the next drag starts without an answer left over from this
  // one.
  offers_files_ = false;
  if (*effect == DROPEFFECT_NONE) return S_OK;
  // The paths are read here, once.
  std::vector<std::string> paths = PathsOf(data);
  // When the data yields no paths, the effect is reset to none so that the source does not treat
  // the drop as done.
  if (paths.empty()) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  if (on_drop_) on_drop_(paths);
  return S_OK;
}

std::vector<std::string> ListDropTarget::PathsOf(IDataObject* data) {
  std::vector<std::string> paths;
  FORMATETC format = FileListFormat();
  STGMEDIUM medium{};
  if (!data || data->GetData(&format, &medium) != S_OK) return paths;
  // A null handle skips the loop, but the medium that GetData filled is still released below.
  if (auto drop = static_cast<HDROP>(medium.hGlobal)) {
    // Index 0xFFFFFFFF asks DragQueryFileW for the number of files rather than for a name.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      UINT length = DragQueryFileW(drop, i, nullptr, 0);
      // The length excludes the terminating NUL, so the buffer gets one extra character, which
      // resize then drops; a path of length 5 uses a buffer of 6 and keeps 5.
      std::wstring path(length + 1, L'\0');
      DragQueryFileW(drop, i, path.data(), length + 1);
      path.resize(length);
      if (!path.empty()) paths.push_back(Utf8(path));
    }
  }
  // Only reached after a successful GetData, so the medium released here is always one that was
  // filled.
  ReleaseStgMedium(&medium);
  return paths;
}

bool RegisterListDropTarget(HWND window, ListDropTarget& target) {
  return RegisterDragDrop(window, &target) == S_OK;
}

}  // namespace tailsweep
