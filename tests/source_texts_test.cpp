// Where the source texts of an index are looked for: only inside the folders
// the index records, whatever names its list of texts holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/source_texts.h"
#include "test_util.h"

namespace skein {
namespace {

TEST(SourceTexts, NamesAreConfinedToTheIndexFolders) {
  test::TempDir dir;
  const std::string corpus = dir / "corpus";
  std::filesystem::create_directories(corpus + "/sub");
  std::filesystem::create_directories(dir / "other");
  test::WriteFile(corpus + "/sub/a.txt", "a");
  test::WriteFile(dir / "other/b.txt", "b");
  struct Case {
    std::vector<std::string> folders;
    std::string name;
    std::string path;  // "" when refused
  };
  const Case cases[] = {
      {{corpus}, corpus + "/sub/a.txt", corpus + "/sub/a.txt"},
      {{corpus + "/"}, corpus + "/sub/a.txt", corpus + "/sub/a.txt"},
      {{dir / "other", corpus}, corpus + "/sub/a.txt", corpus + "/sub/a.txt"},
      {{corpus}, "sub/a.txt", corpus + "/sub/a.txt"},
      {{dir / "other", corpus}, "sub/a.txt", corpus + "/sub/a.txt"},  // the folder holding it
      {{corpus, dir / "other"}, "gone.txt", corpus + "/gone.txt"},    // none does: the first
      {{corpus}, "../../../../etc/os-release", ""},
      {{corpus}, "sub/../../other/b.txt", ""},
      {{corpus}, corpus + "/../other/b.txt", ""},
      {{corpus}, "/etc/os-release", ""},
      {{corpus}, dir / "other/b.txt", ""},
      {{corpus}, corpus + "-twin/a.txt", ""},  // a folder whose name begins the same
      {{corpus}, corpus, ""},
      {{}, corpus + "/sub/a.txt", ""},
      {{}, "sub/a.txt", ""},
      {{"corpus"}, "sub/a.txt", ""},  // a folder that is not a full path
      {{corpus + "/.."}, dir / "other/b.txt", ""},
      {{corpus}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    TMVStatsList stats;
    stats.texts.resize(1);
    stats.texts[0].filename = c.name;
    stats.folders = c.folders;
    const TSourceTextPlace place = PlaceOfSourceText(stats, 0);
    EXPECT_EQ(place.path, c.path);
    EXPECT_EQ(place.refused.empty(), !c.path.empty()) << place.refused;
    EXPECT_EQ(SourceTextPath(stats, 0), c.path);
  }
}

}  // namespace
}  // namespace skein
