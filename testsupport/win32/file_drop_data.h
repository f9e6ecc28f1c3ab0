// What the file manager hands a drop target: a data object offering a list
// of files (CF_HDROP), or nothing but text when `offer_files` is false.
#pragma once

#include "win32/windows_api.h"
// after the Windows headers' macros are settled
#include <ole2.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "win32/wide.h"

namespace tailsweep {

// Acts as a drop's data object, offering its paths as a CF_HDROP block built anew on each GetData;
// the other IDataObject methods are refused.
class FileDropData : public IDataObject {
 public:
  explicit FileDropData(std::vector<std::string> paths, bool offer_files = true)
      : paths_(std::move(paths)), offer_files_(offer_files) {}
  virtual ~FileDropData() = default;

  int data_requests = 0;  // how often the files were fetched

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed and nothing is ever deleted, so the object lives exactly as long as its
  // owner keeps it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // Accepts only CF_HDROP in an HGLOBAL medium, and nothing when offer_files_ is false, so a
    // text-only drop is refused here.
    return offer_files_ && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
               ? S_OK
               : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    ++data_requests;
    std::wstring names;
    // Builds the double-null list: each path as UTF-16 followed by a null, then one more null at
    // the end; paths a and b give "a\0b\0\0".
    for (const std::string& path : paths_) names += Wide(path) + L'\0';
    names += L'\0';
    // The DROPFILES header comes first; pFiles gives the offset of the names right after it, and
    // fWide marks them as wide characters.
    SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND zeroes the block, so the header's pt and fNC fields stay zero.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), names.data(),
           names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    // With no pUnkForRelease, the receiver frees the memory through ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  std::vector<std::string> paths_;
  bool offer_files_;
};

}  // namespace tailsweep
