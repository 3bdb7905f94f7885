// skein settings [set FIELD VALUE]
#include <iomanip>
#include <iostream>

#include "cli/commands.h"
#include "runtime/settings_store.h"

namespace skein::cli {

void RegisterSettingsCommand(CLI::App& app, TCommandRegistry& registry) {
  auto* cmd = app.add_subcommand("settings", "print the settings file's path and every field");
  auto* set = cmd->add_subcommand("set", "change one field and save the settings file");
  static std::string field, value;
  set->add_option("FIELD", field, "field name, e.g. relations.span")->required();
  set->add_option("VALUE", value, "new value")->required();

  registry.Add(cmd, [set]() {
    LoadSettingsReporting();
    if (set->parsed()) {
      SetField(field, value);
      SaveSettings();
      std::cout << field << " = " << value << "  (saved to " << SettingsPath() << ")\n";
      return 0;
    }
    std::cout << "# settings file: " << SettingsPath() << "\n";
    for (const auto& f : ListSettingFields()) {
      std::cout << std::left << std::setw(34) << f.name << " = " << f.value;
      if (!f.help.empty()) std::cout << "    # " << f.help;
      std::cout << "\n";
    }
    return 0;
  });
}

}  // namespace skein::cli
