// skein index [options] OUTPUT.tokens TEXT...: makes a corpus index.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "index/index_maker.h"
#include "runtime/progress.h"
#include "runtime/text.h"

namespace skein::cli {

namespace {

std::string Shortened(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  return "..." + s.substr(s.size() - (max - 3));
}

}  // namespace

void RegisterIndexCommand(CLI::App& app, TCommandRegistry& registry) {
  auto* cmd = app.add_subcommand(
      "index", "make a corpus index (.tokens, .types, .stats, .markup) from plain-text files");
  cmd->footer(
      "Encodings: a byte-order mark decides (UTF-8, UTF-16 or UTF-32); otherwise the "
      "--encoding given; otherwise a file that is valid UTF-8 is UTF-8, and any other is read "
      "in the code page of the index's language (e.g. windows-1252 for English), unless ICU's "
      "charset detector is confident of another. A file with a NUL byte, or one that cannot be "
      "decoded, is skipped with a warning naming the byte. Files found in folders are taken in "
      "sorted order. Words are lower-cased; every word with a digit is the number \"#\", "
      "which is not counted as a running word. Blank lines separate paragraphs; a paragraph "
      "of one line and at most 12 words without sentence-final punctuation is a heading, "
      "and a section starts after it. An existing index is replaced only when the new one "
      "is complete.");
  static TIndexMakerOptions opt;
  static uint32_t lcid = 0;
  static bool quiet = false;
  cmd->add_option("OUTPUT", opt.output,
                  "index file name (e.g. corpus.tokens); the four files are written beside it")
      ->required();
  cmd->add_option("TEXT", opt.inputs, "text files and folders (folders are searched recursively)")
      ->required();
  cmd->add_option("--include", opt.include,
                  "glob for the files taken from folders (case-insensitive)")
      ->default_val("*.txt");
  cmd->add_flag("--keep-case", opt.keep_case, "keep upper case instead of lower-casing words");
  cmd->add_flag("--strip-markup", opt.strip_markup,
                "remove <...> tags; <p>, <div>, <head>, <h1>..<h6> end a paragraph and "
                "headings and <section> start a section");
  cmd->add_flag("--strip-pos-tags", opt.strip_pos_tags,
                "remove part-of-speech tags written as word/TAG or word_TAG");
  cmd->add_flag("--ansi", opt.ansi,
                "store word texts as 8-bit text in the code page of the index's language "
                "(default: 16-bit Unicode)");
  auto* lcid_opt =
      cmd->add_option("--lcid", lcid,
                      "language of the corpus as a Windows LCID (e.g. 2057 or 0x0809); "
                      "default: the language in the settings (text.lcid)")
          ->default_str("");
  cmd->add_option("--encoding", opt.encoding,
                  "read every text without a byte-order mark in this encoding: any code page "
                  "or charset ICU knows (e.g. windows-1252, ISO-8859-1, UTF-8, UTF-16LE)");
  cmd->add_flag("-q,--quiet", quiet, "print no progress and no summary");

  registry.Add(cmd, [lcid_opt]() {
    LoadSettingsReporting();
    if (lcid_opt->count() > 0) opt.lcid = lcid;
    TIndexMaker maker(opt);
    const bool tty = !quiet && ::isatty(STDERR_FILENO);
    maker.SetWarningRoutine([&](const std::string& m) {
      if (tty) std::cerr << "\r\033[K";  // off the progress line
      std::cerr << "skein: warning: " << m << "\n";
    });
    // The progress line (with the time left) when not quiet; a stop removes
    // the unfinished files.
    std::optional<TCliSession> session;
    std::optional<TStopOnCtrlC> ctrl_c;
    if (quiet) {
      ctrl_c.emplace();
    } else {
      session.emplace();
      maker.SetProgressRoutine([&](size_t done, size_t total, const std::string& file) {
        Progress().ProgressShortMessage("indexing " + std::to_string(done + 1) + "/" +
                                        std::to_string(total) + ": " + Shortened(file, 60));
        Progress().OverallPercent(static_cast<int32_t>(total ? done * 100 / total : 0));
      });
    }
    TIndexMakerSummary s = maker.Run();
    session.reset();
    if (!quiet) {
      char secs[32];
      std::snprintf(secs, sizeof secs, "%.2f", s.seconds);
      std::cerr << "indexed " << IntToDecStr(s.texts) << " text(s)";
      if (s.skipped > 0) std::cerr << " (" << s.skipped << " skipped)";
      std::cerr << ": " << IntToDecStr(s.tokens) << " tokens, " << IntToDecStr(s.running_words)
                << " running words, " << IntToDecStr(s.types) << " types in " << secs << " s\n";
      if (!s.OnlyUtf8())
        for (const auto& use : s.encodings)
          std::cerr << "read as " << DescribeEncodingUse(use) << "\n";
      std::cerr << "wrote " << s.base << ".tokens, .types, .stats, .markup\n";
    }
    return 0;
  });
}

}  // namespace skein::cli
