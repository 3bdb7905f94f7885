#include "app/stored_file.h"

namespace skein::app {

TMVStored_File_rec& StoredFile() {
  static TMVStored_File_rec record;
  return record;
}

}  // namespace skein::app
