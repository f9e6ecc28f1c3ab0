// Drops from the file manager onto the list: an IDropTarget that takes the
// file list a drag offers (CF_HDROP) and answers it as a copy, never a move.
#pragma once

#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/windows_api.h"

namespace tailsweep {

class ListDropTarget : public IDropTarget {
 public:
  using DropHandler = std::function<void(const std::vector<std::string>& paths)>;
  explicit ListDropTarget(DropHandler on_drop) : on_drop_(std::move(on_drop)) {}
  virtual ~ListDropTarget() = default;

  // IUnknown. The window owns the object; the count only keeps COM's rules.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  // IDropTarget.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

  // The file paths a data object carries as CF_HDROP, in order.
  static std::vector<std::string> PathsOf(IDataObject* data);

 private:
  DropHandler on_drop_;
  ULONG references_ = 1;
  bool offers_files_ = false;
};

// Registers `target` for drops on `window` (OLE must be initialised).
bool RegisterListDropTarget(HWND window, ListDropTarget& target);

}  // namespace tailsweep
