// skein settings [--all] [set FIELD VALUE]
#include <filesystem>
#include <iostream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "runtime/settings_store.h"

namespace skein::cli {

namespace {

// A value as it is typed; an empty text shows as "".
std::string Shown(const TSettingField& f) {
  return f.value.empty() && f.kind == "text" ? std::string("\"\"") : f.value;
}

void PrintFields(bool all) {
  const std::string path = SettingsPath();
  std::error_code ec;
  std::cout << "# settings file: " << path
            << (std::filesystem::exists(path, ec) ? "" : " (not there: the defaults apply)")
            << "\n";
  std::vector<TSettingField> fields;
  size_t width = 0;
  for (auto& f : ListSettingFields()) {
    if (!all && f.group == TSettingGroup::others) continue;
    width = std::max(width, f.name.size());
    fields.push_back(std::move(f));
  }
  const TSettingField* previous = nullptr;
  for (const TSettingField& f : fields) {
    if (!previous || previous->group != f.group)
      std::cout << "\n# " << SettingGroupTitle(f.group) << "\n";
    previous = &f;
    std::string line = f.name + std::string(width - f.name.size(), ' ') + " = " + Shown(f);
    if (!f.help.empty()) {
      line.resize(std::max(line.size(), width + 12), ' ');
      line += "  # " + f.help;
    }
    std::cout << line << "\n";
  }
  if (!all)
    std::cout << "\n# `skein settings --all` lists every field of the store, also those the "
                 "command does not read\n";
}

}  // namespace

void RegisterSettingsCommand(CLI::App& app, TCommandRegistry& registry) {
  auto* cmd = app.add_subcommand("settings", "print the settings the command reads, or change one");
  static bool all = false;
  cmd->add_flag("--all", all,
                "list every field of the store, also those the command does not read");
  auto* set = cmd->add_subcommand("set", "change one field and save the settings file");
  static std::string field, value;
  set->add_option("FIELD", field, "field name, e.g. relations.span")->required();
  set->add_option("VALUE", value, "new value")->required();
  cmd->footer(
      "The fields are grouped by the step that reads them. The file is TOML, one table per "
      "part of the name ([relations] span = 5); `skein settings set` checks a value before "
      "saving it.");

  registry.Add(cmd, [set]() {
    LoadSettingsReporting();
    if (set->parsed()) {
      try {
        SetField(field, value);
      } catch (const EMorvane& e) {
        throw EUsage(e.what());
      }
      SaveSettings();
      const std::string now = CurrentSettingName(field);
      std::cerr << now << " = " << value << "  (saved to " << SettingsPath() << ")\n";
      if (now != field)
        std::cerr << "skein: note: " << field << " is now called " << now
                  << " (the value the relationship choices edit)\n";
      for (const TSettingField& f : ListSettingFields())
        if (f.name == now && f.group == TSettingGroup::others)
          std::cerr << "skein: note: the command does not read " << now
                    << (f.help.empty() ? "" : " (" + f.help + ")") << "\n";
      return 0;
    }
    PrintFields(all);
    return 0;
  });
}

}  // namespace skein::cli
