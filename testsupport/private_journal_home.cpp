// Linked into every test program that changes files in place: the journal of
// those runs goes to a temporary folder of the test program, never to the
// state folder of the user running the tests. Programs the tests start
// inherit it.
#include <cstdlib>
#include <memory>

#include "testsupport/temp_dir.h"

namespace {

struct PrivateJournalHome {
  PrivateJournalHome() {
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", folder.path().c_str());
#else
    setenv("XDG_STATE_HOME", folder.path().c_str(), 1);
#endif
  }
  tailsweep::TempDir folder;
};

const PrivateJournalHome private_journal_home;

}  // namespace
