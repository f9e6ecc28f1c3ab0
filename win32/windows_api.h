// The Windows headers as this folder includes them: <windows.h> without its
// MessageBox macro, which would rename Dialogs::MessageBox in some files and
// not in others. The wide calls are named in full (MessageBoxW).
#pragma once

#include <windows.h>

#undef MessageBox
