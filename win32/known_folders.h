// The user's folders as the shell names them ("" when it cannot tell).
#pragma once

#include <string>

namespace tailsweep {

std::string DesktopLocation();       // FOLDERID_Desktop
std::string ProfileLocation();       // FOLDERID_Profile
std::string LocalAppDataLocation();  // FOLDERID_LocalAppData

}  // namespace tailsweep
