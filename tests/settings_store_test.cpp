// The settings store: defaults, the file of named fields, bad files and values.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/errors.h"
#include "runtime/message_dialog.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "test_front_end.h"
#include "test_util.h"

using namespace skein;

TEST(SettingsStore, DefaultsAreSensible) {
  test::IsolatedSettings iso;
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  TMutual_info_settings32 r = ix.relations();
  EXPECT_EQ(r.span(), 5);
  EXPECT_EQ(r.bytes[0], 7);
  EXPECT_EQ(r.stop_at(), 2);
  EXPECT_TRUE(r.omit_same_word());
  EXPECT_EQ(r.min_texts(), 1);
  textsett_rec32 t;
  GetTextSettings(t);
  EXPECT_NE(t.filled_mark(), 0);
  EXPECT_EQ(ix.text_settings(), t);
  EXPECT_FALSE(test::ReadFile(iso.dir() / "settings.toml").size());  // nothing written
}

TEST(SettingsStore, SetSaveAndReloadNamedFields) {
  test::IsolatedSettings iso;
  SetField("relations.span", "7");
  SetField("relations.stop_at", "paragraph");
  SetField("checks.z_score", "true");
  SetField("checks.z_score_min", "2.5");
  SetField("text.language", "Deutsch");
  SetField("checks.log_likelihood_min", "6.63");
  SetField("relations.max_percent", "0.1");
  SetField("general.log_file", "C:\\logs\\skein 'a' \"b\".log");
  const std::vector<TSettingField> before = ListSettingFields();
  SaveSettings();
  // Values are saved as they are shown: 6.63, not the double nearest the float.
  const std::string file = test::ReadFile(iso.dir() / "settings.toml");
  EXPECT_NE(file.find("min_log_likelihood = 6.63\n"), std::string::npos) << file;
  EXPECT_NE(file.find("max_percent = 0.1\n"), std::string::npos) << file;
  ResetSettingsToDefaults();
  auto res = LoadSettingsFrom(iso.dir() / "settings.toml");
  EXPECT_TRUE(res.file_found);
  EXPECT_TRUE(res.problems.empty());
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  EXPECT_EQ(ix.relations().span(), 7);
  EXPECT_EQ(ix.relations().stop_at(), 3);
  TSkeinMutualChecks c;
  GetSkeinMutualChecks(c);
  EXPECT_TRUE(c.enabled(3));
  EXPECT_FLOAT_EQ(c.minimum(3), 2.5f);
  textsett_rec32 t;
  GetTextSettings(t);
  EXPECT_EQ(t.language_name(), "Deutsch");
  // Every field reads back as it was.
  const std::vector<TSettingField> after = ListSettingFields();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].name, before[i].name);
    EXPECT_EQ(after[i].value, before[i].value) << after[i].name;
  }
}

TEST(SettingsStore, BadValuesAreRefusedWithClearMessages) {
  test::IsolatedSettings iso;
  struct Case {
    const char *field, *value, *expect;
  } cases[] = {
      {"relations.spam", "5", "unknown setting"},
      {"relations.span", "0", "expected 1 to 101"},
      {"relations.span", "102", "expected 1 to 101"},
      {"relations.min_freq", "0", "expected 1 or more"},
      {"checks.mi_min", "-1000", "expected -999.999 or more"},
      {"relations.span", "five", "expected a number"},
      {"relations.span", "2.5", "whole number"},
      {"relations.omit_numbers", "yes", "true or false"},
      {"relations.stop_at", "chapter", "expected one of"},
  };
  for (const auto& c : cases) {
    try {
      SetField(c.field, c.value);
      ADD_FAILURE() << c.field << "=" << c.value << " accepted";
    } catch (const EMorvane& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
}

TEST(SettingsStore, MalformedFileKeepsDefaultsAndIsNotRewritten) {
  test::TempDir dir;
  std::string f = dir / "settings.toml";
  const std::string broken = "[relations]\nspan = 9\n\n[checks\nmi = true\n";
  test::WriteFile(f, broken);
  auto res = LoadSettingsFrom(f);
  ASSERT_EQ(res.problems.size(), 1u);
  EXPECT_NE(res.problems[0].find(f + ":4:"), std::string::npos) << res.problems[0];
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  EXPECT_EQ(ix.relations().span(), 5);
  EXPECT_EQ(test::ReadFile(f), broken);

  // A bad value names its line; the other values still apply.
  test::WriteFile(f, "[relations]\nspan = 500\nmin_freq = 4\n");
  res = LoadSettingsFrom(f);
  ASSERT_EQ(res.problems.size(), 1u);
  EXPECT_NE(res.problems[0].find(":2: relations.span"), std::string::npos) << res.problems[0];
  GetWordlistIndexSettings(ix);
  EXPECT_EQ(ix.relations().span(), 5);
  EXPECT_EQ(ix.relations().min_freq(), 4);
}

// The filter's minimums and ALL/ANY rule are the relation settings that the
// relationship choices edit; a file that holds them under their former
// names ("checks.mi_min", "checks.require_any") has them taken over, and the
// next save writes the current names only.
TEST(SettingsStore, FilterMinimumsUnderFormerNamesAreTakenOverOnce) {
  test::TempDir dir;
  const std::string f = dir / "settings.toml";
  struct Case {
    const char* file;
    float mi;
    bool any;
    const char* problem;
  } cases[] = {
      {"[checks]\nmi_min = 8.0\n", 8, false, nullptr},
      // As the former program saved it: both names; the filter read the first.
      {"[checks]\nmi_min = 8.0\nrequire_any = true\n[relations]\nmin_mi = 3.0\n"
       "require_any = false\n",
       8, true, nullptr},
      // Only the relationship choices changed: their value stays.
      {"[checks]\nmi_min = 3.0\n[relations]\nmin_mi = 5.5\n", 5.5f, false, nullptr},
      {"[checks]\nmi_min = \"x\"\n", 3, false, ":2: checks.mi_min: expected a number"},
  };
  for (const Case& c : cases) {
    test::WriteFile(f, c.file);
    const auto res = LoadSettingsFrom(f);
    if (c.problem) {
      ASSERT_EQ(res.problems.size(), 1u) << c.file;
      EXPECT_NE(res.problems[0].find(c.problem), std::string::npos) << res.problems[0];
    } else {
      EXPECT_TRUE(res.problems.empty()) << c.file;
    }
    TSkeinMutualChecks checks;
    GetSkeinMutualChecks(checks);
    EXPECT_FLOAT_EQ(checks.minimum(1), c.mi) << c.file;
    EXPECT_EQ(checks.require_any(), c.any) << c.file;
    wordlist_index_settings_rec ix;
    GetWordlistIndexSettings(ix);
    EXPECT_FLOAT_EQ(ix.relations().threshold(1), c.mi) << c.file;
  }

  // Taken over once: saved under the current name, the former is gone, and
  // a later change through the relationship choices' field holds.
  test::WriteFile(f, "[checks]\nmi_min = 8.0\nmi = true\n");
  LoadSettingsFrom(f);
  SaveSettings();
  std::string file = test::ReadFile(f);
  EXPECT_EQ(file.find("mi_min"), std::string::npos) << file;
  EXPECT_NE(file.find("min_mi = 8.0\n"), std::string::npos) << file;
  SetField("relations.min_mi", "4");
  SaveSettings();
  LoadSettingsFrom(f);
  TSkeinMutualChecks checks;
  GetSkeinMutualChecks(checks);
  EXPECT_FLOAT_EQ(checks.minimum(1), 4.0f);
  EXPECT_TRUE(checks.enabled(1));

  // `skein settings` lists each value once, under its current name; the
  // former name still sets it.
  int listed = 0;
  for (const TSettingField& field : ListSettingFields()) {
    if (field.name.rfind("checks.", 0) == 0) {
      EXPECT_EQ(field.name.find("_min"), std::string::npos) << field.name;
    }
    EXPECT_NE(field.name, "checks.require_any");
    if (field.name == "relations.min_mi" || field.name == "relations.require_any") {
      EXPECT_EQ(field.group, TSettingGroup::filter) << field.name;
      ++listed;
    }
  }
  EXPECT_EQ(listed, 2);
  SetField("checks.mi_min", "6");
  EXPECT_EQ(CurrentSettingName("checks.mi_min"), "relations.min_mi");
  GetSkeinMutualChecks(checks);
  EXPECT_FLOAT_EQ(checks.minimum(1), 6.0f);
  // The checks record's minimums are a view of the relation settings.
  checks.set_minimum(4, 12.5f);
  checks.set_require_any(true);
  SetSkeinMutualChecks(checks);
  wordlist_index_settings_rec ix;
  GetWordlistIndexSettings(ix);
  EXPECT_FLOAT_EQ(ix.relations().threshold(4), 12.5f);
  EXPECT_TRUE(ix.relations().GetBool(TMutual_info_settings32::kRequireAny));
}

// A folder under the usual name that cannot be used (a link, or one that
// another user made first) gives way to a fresh private folder, and a
// warning says so.
TEST(TempFolder, IsPrivateAndFallsBackFromAForeignFolder) {
  test::TempDir dir;
  ::unsetenv("SKEIN_TEMP_DIR");
  std::string runtime = dir.path();
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::string t = SuiteTempFolder();
  EXPECT_EQ(t, runtime + "/skein");
  struct stat st {};
  ASSERT_EQ(::stat(t.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(t.c_str(), 0777);
  SuiteTempFolder();
  ::stat(t.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // made private again
  std::filesystem::remove(t);
  std::filesystem::create_symlink("/tmp", t);
  std::vector<std::string> warnings;
  test::SetAskHook([&](const TMessageDlgRequest& r) {
    warnings.push_back(r.text);
    return r.unattended;
  });
  const std::string fallback = SuiteTempFolder();
  EXPECT_NE(fallback, t);
  EXPECT_NE(fallback, "/tmp");
  ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(t), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(fallback), std::string::npos) << warnings[0];
  EXPECT_EQ(SuiteTempFolder(), fallback);  // the same one for the rest of the run
  EXPECT_EQ(warnings.size(), 1u);
  std::filesystem::remove(t);
  std::filesystem::remove(fallback);
  if (::geteuid() == 0) {
    // A folder that another user made first (only root can make one here).
    std::filesystem::create_directory(t);
    ASSERT_EQ(::chown(t.c_str(), 65534, 65534), 0);
    ::setenv("XDG_RUNTIME_DIR", (runtime + "/.").c_str(), 1);  // another name: a new decision
    const std::string other = SuiteTempFolder();
    EXPECT_NE(other, t);
    EXPECT_NE(other, runtime + "/./skein");
    EXPECT_EQ(warnings.size(), 2u);
    std::filesystem::remove(t);
    std::filesystem::remove(other);
  }
  test::SetAskHook({});
  ::unsetenv("XDG_RUNTIME_DIR");
}
