/*
 * Sets a control's accessible name through the COM accessibility property service, reporting false
 * when the service cannot be created or refuses the property.
 */
#include "win32/accessible_names.h"

#include <initguid.h>
// after initguid.h, which makes it define the identifiers it declares
#include <oleacc.h>

namespace tailsweep {

bool SetAccessibleName(HWND control, const wchar_t* name) {
  IAccPropServices* service = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&service))))
    return false;
  HRESULT result = service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                           PROPID_ACC_NAME, name);
  // The service is only needed for this one call, so it is released whether or not the property
  // was set.
  service->Release();
  return SUCCEEDED(result);
}

}  // namespace tailsweep
