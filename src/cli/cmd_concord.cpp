// skein concord INDEX WORD... : the hand-over to the concordance for rows of
// the details tree, then the concordance lines of the request file;
// skein concord --request FILE : the lines of an existing request file.
#include <cctype>
#include <iostream>
#include <set>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "output/concord_handover.h"
#include "output/concordance.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/details_tree.h"

namespace skein::cli {

namespace {

struct TConcordOptionsCli {
  std::string index;
  std::vector<std::string> words;
  bool tree = false, filter = false;
  std::string sort;
  std::string rows;
  std::string request;
  std::string by = "request";
  int context = 60;
};

// "0,3,5-8" -> the row numbers, each below `count`.
std::vector<int32_t> ParseRows(const std::string& text, int32_t count) {
  std::vector<int32_t> rows;
  auto bad = [&](const std::string& why) {
    return EUsage("--rows " + text + ": " + why + " (rows 0 to " + std::to_string(count - 1) +
                  " as `skein show` prints them, 0 the first row)");
  };
  size_t i = 0;
  auto number = [&]() -> int64_t {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
      throw bad("a row number is missing");
    int64_t n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      n = n * 10 + (text[i++] - '0');
      if (n > INT32_MAX) throw bad("a row number is too large");
    }
    while (i < text.size() && text[i] == ' ') ++i;
    return n;
  };
  while (true) {
    const int64_t a = number();
    int64_t b = a;
    if (i < text.size() && text[i] == '-') {
      ++i;
      b = number();
      if (b < a) throw bad("a range runs backwards");
    }
    if (b >= count) throw bad("row " + std::to_string(b) + " is not in the tree");
    for (int64_t r = a; r <= b; ++r) rows.push_back(static_cast<int32_t>(r));
    if (i >= text.size()) break;
    if (text[i] != ',') throw bad(std::string("unexpected '") + text[i] + "'");
    ++i;
  }
  return rows;
}

TConcordSort SortOf(const std::string& by) {
  if (by == "text") return TConcordSort::text;
  if (by == "left") return TConcordSort::left;
  if (by == "right") return TConcordSort::right;
  return TConcordSort::request;
}

// The centre with the main word in [brackets] and context words in
// {braces}.
std::string MarkedCentre(const TConcordLine& line) {
  std::string s;
  for (const TConcordSegment& seg : line.centre) {
    switch (seg.mark) {
      case TConcordMark::main_word:
        s += "[" + seg.text + "]";
        break;
      case TConcordMark::context_word:
        s += "{" + seg.text + "}";
        break;
      case TConcordMark::none:
        s += seg.text;
        break;
    }
  }
  return s;
}

int PrintConcordance(const TTellConcordList& request, const TConcordOptions& options,
                     const std::string& by) {
  TConcordance c;
  c.Build(request, options);
  for (const std::string& p : c.Problems()) std::cerr << "skein: warning: " << p << "\n";
  if (c.Stopped()) return Stopped("concord", "not every text was read");
  c.Sort(SortOf(by));
  std::string out = "N\tText\tPosition\tLeft\tCentre\tRight\tNote\n";
  size_t n = 0;
  for (const TConcordLine& line : c.Lines()) {
    out += std::to_string(++n) + "\t" + line.text_name + "\t" + std::to_string(line.byte_position) +
           "\t" + line.left + "\t" + MarkedCentre(line) + "\t" + line.right + "\t" +
           TConcordance::StateText(line) + "\n";
    if (out.size() >= (1 << 16)) {
      std::cout << out;
      out.clear();
    }
  }
  std::cout << out << std::flush;
  return 0;
}

TConcordOptions ReaderOptions(const TConcordOptionsCli& o, int32_t span, uint32_t lcid) {
  TConcordOptions r;
  r.span = span;
  r.lcid = lcid;
  r.context_chars = o.context;
  return r;
}

int RunRequest(const TConcordOptionsCli& o) {
  LoadSettingsReporting();
  TTellConcordList request;
  if (!DriveAndFileExist(o.request)) throw EMorvane("no request file at " + o.request);
  if (!request.ReadFromFile(o.request))
    throw EMorvane(o.request + " is not a complete concordance request file");
  textsett_rec32 ts;
  GetTextSettings(ts);
  TCliSession cli;
  return PrintConcordance(request, ReaderOptions(o, PairSettings({}).span(), ts.lcid()), o.by);
}

int RunHandOver(const TConcordOptionsCli& o) {
  auto session = OpenSession(o.index);
  WarnIfSettingsDiffer(*session);
  const std::vector<int32_t> items = MainWordItems(*session, o.index, o.words);
  TExtraSkeinBaseWordRec main_word;
  session->MainWords().GetOne(items.front(), main_word);
  TCliSession cli;
  session->BuildDetails(items, o.tree);
  TDetailsTree tree =
      session->DetailsTreeOf(o.tree, main_word.SkeinBaseWordRec.str, DetailsSortNamed(o.sort));
  if (o.filter) {
    const TDetailsTree::TFilterCounts f = session->FilterDetails(tree, FilterChecks());
    std::cerr << MsgFmt("MVNmanyOutOfNmanyRemainAfterFiltering", f.remaining, f.total) << "\n";
  }
  // Rows as `skein show` prints them: the rows that show, in tree order.
  std::vector<int32_t> shown;
  tree.ForEachInTreeOrder(TDetailsTree::kRoot, [&](int32_t r) {
    if (!tree.Hidden(r)) shown.push_back(r);
  });
  std::vector<int32_t> selected;
  if (o.rows.empty()) {
    selected.push_back(TDetailsTree::kRoot);
  } else {
    for (int32_t r : ParseRows(o.rows, static_cast<int32_t>(shown.size())))
      selected.push_back(shown[static_cast<size_t>(r)]);
  }

  TTellConcordList list;
  const TConcordHandOverResult r = HandOverToConcordance(*session, tree, selected, list);
  std::cerr << r.status_text << "\n";
  if (r.stopped)
    std::cerr << "skein: stopped: the request holds the " << IntToDecStr(list.Count())
              << " entries collected before the stop\n";
  if (!r.saved) {
    if (list.Count() == 0)
      std::cerr << "skein: nothing to hand over: no variant with occurrences in the rows chosen\n";
    else
      std::cerr << "skein: no request file written (the source texts are missing)\n";
    return r.stopped ? kExitStopped : kExitError;
  }
  std::cerr << "request file: " << r.filename << "\n";
  if (r.stopped) return kExitStopped;
  // The reading side, as the concordance tool reads the file.
  TTellConcordList request;
  if (!request.ReadFromTempfile()) throw EMorvane("cannot read back " + r.filename);
  return PrintConcordance(
      request,
      ReaderOptions(o, session->BuildRelations().span(), session->Holder().TextSettings().lcid()),
      o.by);
}

}  // namespace

void RegisterConcordCommand(CLI::App& app, TCommandRegistry& registry) {
  static TConcordOptionsCli o;
  auto* cmd = app.add_subcommand(
      "concord", "hand rows of the details tree over to the concordance and print its lines");
  cmd->add_option("INDEX", o.index, "the corpus index (its .tokens file or base name)");
  cmd->add_option("WORD", o.words, "main words: the first one and the words its skeins must hold");
  cmd->add_flag("--tree", o.tree, "organise the variants as a tree of patterns");
  cmd->add_flag("--filter", o.filter,
                "check every variant against the relation thresholds and leave out the rows the "
                "filter hides");
  cmd->add_option("--sort", o.sort,
                  "order of the rows, as for `skein show` (freq, alpha or list; default from the "
                  "settings)")
      ->check(CLI::IsMember({"freq", "alpha", "list"}));
  cmd->add_option("--rows", o.rows,
                  "the rows to hand over, e.g. 0,3,5-8. Rows are numbered as `skein show` with the "
                  "same INDEX, WORD, --tree, --filter and --sort prints them (without --level): "
                  "row 0 is the first row, the main word with the total, which stands for every "
                  "row below it; a row brings the rows below it. Default: 0, every row once");
  cmd->add_option("--request", o.request,
                  "print the concordance of this request file instead (no INDEX or WORD); the "
                  "words are looked for within the span the settings hold now");
  cmd->add_option("--by", o.by,
                  "order of the lines: request (as handed over), text (by text and place), left "
                  "or right (by the words left or right of the skein)")
      ->check(CLI::IsMember({"request", "text", "left", "right"}));
  cmd->add_option("--context", o.context, "characters of context on each side")
      ->check(WholeNumberFrom(0, 1000));
  cmd->footer(
      "Writes the request file (its place goes to stderr) and prints one concordance line per "
      "occurrence; with --request, prints the lines of an existing request file. "
      "Output: a header line, then one tab-separated line per occurrence: N, the text's file "
      "name, the byte position the concordance starts from, the left context, the skein's words "
      "(the main word in [ ], the other words in { }), the right context, and a note when the "
      "line cannot be shown as it should (text missing or changed, words not found).");
  registry.Add(cmd, [] {
    if (!o.request.empty()) {
      if (!o.index.empty() || !o.words.empty())
        throw EUsage("--request FILE takes no INDEX or WORD");
      return RunRequest(o);
    }
    if (o.index.empty() || o.words.empty())
      throw EUsage("needs INDEX and a WORD (or --request FILE)");
    LoadSettingsReporting();
    if (o.sort.empty()) o.sort = DefaultDetailsSort();
    return RunHandOver(o);
  });
}

}  // namespace skein::cli
