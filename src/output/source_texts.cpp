/*
 * Turns a text number into a file path, using the folders recorded in the statistics list.
 * PlaceOfSourceText tests the stored name first, then either matches a full path against the
 * folders or joins a relative name to them. A refusal comes back as a reason with an empty path,
 * and SourceTextPath passes on just the path.
 */
#include "output/source_texts.h"

#include <filesystem>
#include <vector>

#include "runtime/signature.h"

namespace skein {

namespace fs = std::filesystem;

namespace {

bool HasParentPart(const fs::path& p) {
  // Whole path parts are compared, so a name such as "a..b.txt" is not caught.
  for (const fs::path& part : p)
    if (part == "..") return true;
  return false;
}

// A usable folder: a full path without ".." parts, lexically normal and
// without a trailing separator.
bool UsableFolder(const std::string& folder, fs::path& out) {
  const fs::path p(folder);
  if (folder.empty() || !p.is_absolute() || HasParentPart(p)) return false;
  out = p.lexically_normal();
  if (!out.has_filename() && out != out.root_path()) out = out.parent_path();
  return true;
}

bool Inside(const fs::path& file, const fs::path& folder) {
  // For folder /c/a, the file /c/a/x.txt gives "x.txt" and is inside, while /c/ab/x.txt gives
  // "../ab/x.txt" and is not. The folder itself gives ".", and paths without a common root give an
  // empty result. The test works on the text of the paths alone: links are not resolved.
  const fs::path rel = file.lexically_relative(folder);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

}  // namespace

TSourceTextPlace PlaceOfSourceText(const TMVStatsList& stats, int32_t i) {
  // A number outside the list raises std::out_of_range here instead of giving a refusal.
  const std::string& name = stats.texts.at(static_cast<size_t>(i)).filename;
  TSourceTextPlace place;
  const fs::path p(name);
  if (name.empty()) {
    place.refused = "the index gives text " + std::to_string(i + 1) + " no name";
    return place;
  }
  if (HasParentPart(p)) {
    place.refused = "the name " + name + " climbs out of its folder (\"..\")";
    return place;
  }
  std::vector<fs::path> folders;
  for (const std::string& f : stats.folders) {
    fs::path folder;
    if (UsableFolder(f, folder)) folders.push_back(folder);
  }
  if (p.is_absolute()) {
    const fs::path file = p.lexically_normal();
    for (const fs::path& folder : folders)
      if (Inside(file, folder)) {
        place.path = name;
        return place;
      }
    place.refused = "the name " + name + " lies outside the folders the index was made from";
    return place;
  }
  if (folders.empty()) {
    place.refused = "the name " + name + " has no folder: the index records none it may lie in";
    return place;
  }
  for (const fs::path& folder : folders) {
    const std::string candidate = (folder / p).string();
    if (DriveAndFileExist(candidate)) {
      place.path = candidate;
      return place;
    }
  }
  // A path is returned even though no such file was found, so callers must test for existence
  // themselves.
  place.path = (folders.front() / p).string();
  return place;
}

std::string SourceTextPath(const TMVStatsList& stats, int32_t i) {
  return PlaceOfSourceText(stats, i).path;
}

}  // namespace skein
