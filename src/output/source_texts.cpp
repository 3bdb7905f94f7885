#include "output/source_texts.h"

#include "runtime/signature.h"

namespace skein {

std::string SourceTextPath(const TMVStatsList& stats, int32_t i) {
  const std::string& name = stats.texts.at(static_cast<size_t>(i)).filename;
  if (name.empty() || name.front() == '/' || stats.folders.empty()) return name;
  for (const std::string& folder : stats.folders)
    if (DriveAndFileExist(folder + "/" + name)) return folder + "/" + name;
  return stats.folders.front() + "/" + name;
}

}  // namespace skein
