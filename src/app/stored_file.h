// The tool's current file (TMVStored_File_rec): one record for the whole
// program, set by the command line, the getting-started dialog, dropped
// files and "Last file", cleared by Close. GUI thread only.
#pragma once

#include "runtime/signature.h"

namespace skein::app {

TMVStored_File_rec& StoredFile();

}  // namespace skein::app
