// skein profile INDEX WORD... : the orders, gaps and spread over texts of the
// variant of the first WORD's skeins made of exactly these words.
#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "output/variant_profile.h"
#include "runtime/errors.h"
#include "skein/skein_holder.h"

namespace skein::cli {

namespace {

struct TProfileOptionsCli {
  std::string index;
  std::vector<std::string> words;
  bool tsv = false, json = false;
  int top = 10;
};

std::string Fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

std::string Percent(double share) {
  return Fixed(100.0 * share, 1) + " %";
}

std::string Join(const std::vector<std::string>& words, const std::string& between) {
  std::string s;
  for (size_t i = 0; i < words.size(); ++i) s += (i ? between : "") + words[i];
  return s;
}

std::string Padded(std::string s, size_t width) {
  // Width in characters, not bytes: count the bytes that start a character.
  size_t chars = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++chars;
  if (chars < width) s.append(width - chars, ' ');
  return s;
}

std::string Right(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

int64_t Total(const std::vector<int64_t>& h) {
  int64_t n = 0;
  for (int64_t c : h) n += c;
  return n;
}

// One histogram: a line per distance from the first counted one to the
// last, a bar of up to 40 '#' scaled to the largest count.
void PrintHistogram(std::ostream& out, const std::vector<int64_t>& h) {
  int64_t most = 0;
  size_t from = h.size();
  for (size_t d = 0; d < h.size(); ++d) {
    most = std::max(most, h[d]);
    if (h[d] > 0 && from == h.size()) from = d;
  }
  const int64_t all = Total(h);
  for (size_t d = from; d < h.size(); ++d) {
    const size_t bar = most > 0 ? static_cast<size_t>((40 * h[d] + most - 1) / most) : 0;
    out << "  " << Right(std::to_string(d), 4) << "  " << Padded(std::string(bar, '#'), 40) << " "
        << Right(std::to_string(h[d]), 7) << "  "
        << Right(Percent(all > 0 ? static_cast<double>(h[d]) / static_cast<double>(all) : 0), 7)
        << "\n";
  }
}

std::string Ordinal(size_t n) {
  static const char* const kNames[] = {"1st", "2nd", "3rd"};
  return n >= 1 && n <= 3 ? kNames[n - 1] : std::to_string(n) + "th";
}

void PrintText(std::ostream& out, const TVariantProfile& p) {
  out << "Profile of \"" << Join(p.words, " ") << "\": " << p.occurrences << " occurrence"
      << (p.occurrences == 1 ? "" : "s") << " in " << p.texts << " text"
      << (p.texts == 1 ? "" : "s") << "\n";
  if (p.placed != p.occurrences)
    out << "(" << p.occurrences - p.placed
        << " occurrences whose words were not all found in the running text are left out of the "
           "orders and gaps)\n";

  out << "\nOrders (the words in the order they stand in the text)\n";
  size_t width = 12;
  for (const TProfileOrder& o : p.orders) {
    std::string s = Join(o.words, " … ");
    size_t chars = 0;
    for (unsigned char c : s)
      if ((c & 0xC0) != 0x80) ++chars;
    width = std::max(width, chars);
  }
  for (const TProfileOrder& o : p.orders)
    out << "  " << Padded(Join(o.words, " … "), width) << "  " << Right(std::to_string(o.count), 7)
        << "  " << Right(Percent(o.share), 7) << "\n";
  out << "  most frequent order: " << Percent(p.top_order_share)
      << " of the occurrences\n  words next to each other (no gap): " << p.adjacent << " ("
      << Percent(p.adjacent_share) << ")\n";

  out << "\nGaps\n  distance from the first word to the last (in running words):\n";
  PrintHistogram(out, p.extent);
  for (size_t k = 0; k < p.pair_gaps.size(); ++k) {
    out << "  words between the " << Ordinal(k + 1) << " and the " << Ordinal(k + 2) << " word:\n";
    PrintHistogram(out, p.pair_gaps[k]);
  }

  out << "\nSpread over texts\n  texts: " << p.texts << " of " << p.corpus_texts << ", holding "
      << Percent(p.texts_share) << " of the corpus's running words\n"
      << "  DP (deviation of proportions): " << Fixed(p.dp, 3)
      << "  (0: spread as the texts' sizes are; near 1: in a small part of the corpus)\n";
  if (!p.top_texts.empty()) {
    size_t name_width = 4;
    for (const TProfileText& t : p.top_texts) name_width = std::max(name_width, t.name.size());
    out << "  most frequent relative to their size:\n    " << Padded("text", name_width)
        << "  occurrences    words  per 10,000 words\n";
    for (const TProfileText& t : p.top_texts)
      out << "    " << Padded(t.name, name_width) << "  " << Right(std::to_string(t.count), 11)
          << "  " << Right(std::to_string(t.words), 7) << "  " << Right(Fixed(t.per_10000, 2), 16)
          << "\n";
  }
}

void PrintTsv(std::ostream& out, const TVariantProfile& p) {
  out << "figure\titem\tcount\tshare\twords\n";
  auto row = [&](const std::string& figure, const std::string& item, const std::string& count,
                 const std::string& share, const std::string& words) {
    out << figure << "\t" << item << "\t" << count << "\t" << share << "\t" << words << "\n";
  };
  const std::string variant = Join(p.words, " ");
  row("variant", variant, std::to_string(p.occurrences), "", "");
  row("placed", "", std::to_string(p.placed),
      Fixed(p.occurrences ? 1.0 * p.placed / p.occurrences : 0, 4), "");
  for (const TProfileOrder& o : p.orders)
    row("order", Join(o.words, " "), std::to_string(o.count), Fixed(o.share, 4), "");
  row("top_order", "", "", Fixed(p.top_order_share, 4), "");
  row("adjacent", "", std::to_string(p.adjacent), Fixed(p.adjacent_share, 4), "");
  auto histogram = [&](const std::string& figure, const std::vector<int64_t>& h) {
    const int64_t all = Total(h);
    for (size_t d = 0; d < h.size(); ++d)
      if (h[d] > 0)
        row(figure, std::to_string(d), std::to_string(h[d]),
            Fixed(static_cast<double>(h[d]) / static_cast<double>(all), 4), "");
  };
  histogram("extent", p.extent);
  for (size_t k = 0; k < p.pair_gaps.size(); ++k)
    histogram("gap" + std::to_string(k + 1) + "-" + std::to_string(k + 2), p.pair_gaps[k]);
  row("texts", "", std::to_string(p.texts), Fixed(p.texts_share, 4), "");
  row("corpus_texts", "", std::to_string(p.corpus_texts), "", "");
  row("dp", "", "", Fixed(p.dp, 4), "");
  for (const TProfileText& t : p.top_texts)
    row("text", t.name, std::to_string(t.count), Fixed(t.per_10000, 4), std::to_string(t.words));
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string JsonWords(const std::vector<std::string>& words) {
  std::string s = "[";
  for (size_t i = 0; i < words.size(); ++i) s += (i ? ", " : "") + JsonString(words[i]);
  return s + "]";
}

std::string JsonCounts(const std::vector<int64_t>& h) {
  std::string s = "[";
  for (size_t i = 0; i < h.size(); ++i) s += (i ? ", " : "") + std::to_string(h[i]);
  return s + "]";
}

void PrintJson(std::ostream& out, const TVariantProfile& p) {
  out << "{\n  \"words\": " << JsonWords(p.words) << ",\n  \"occurrences\": " << p.occurrences
      << ",\n  \"placed\": " << p.placed << ",\n  \"orders\": [";
  for (size_t i = 0; i < p.orders.size(); ++i)
    out << (i ? "," : "") << "\n    {\"words\": " << JsonWords(p.orders[i].words)
        << ", \"count\": " << p.orders[i].count << ", \"share\": " << Fixed(p.orders[i].share, 6)
        << "}";
  out << "\n  ],\n  \"top_order_share\": " << Fixed(p.top_order_share, 6)
      << ",\n  \"adjacent\": " << p.adjacent
      << ",\n  \"adjacent_share\": " << Fixed(p.adjacent_share, 6)
      << ",\n  \"extent\": " << JsonCounts(p.extent) << ",\n  \"pair_gaps\": [";
  for (size_t k = 0; k < p.pair_gaps.size(); ++k)
    out << (k ? ", " : "") << JsonCounts(p.pair_gaps[k]);
  out << "],\n  \"texts\": " << p.texts << ",\n  \"corpus_texts\": " << p.corpus_texts
      << ",\n  \"texts_share\": " << Fixed(p.texts_share, 6) << ",\n  \"dp\": " << Fixed(p.dp, 6)
      << ",\n  \"top_texts\": [";
  for (size_t i = 0; i < p.top_texts.size(); ++i) {
    const TProfileText& t = p.top_texts[i];
    out << (i ? "," : "") << "\n    {\"text\": " << JsonString(t.name) << ", \"count\": " << t.count
        << ", \"words\": " << t.words << ", \"per_10000\": " << Fixed(t.per_10000, 6) << "}";
  }
  out << "\n  ]\n}\n";
}

int RunProfile(const TProfileOptionsCli& o) {
  auto session = OpenSession(o.index);
  WarnIfSettingsDiffer(*session);
  const std::vector<int32_t> items = MainWordItems(*session, o.index, o.words);
  // The words as the index spells them.
  std::vector<std::string> words;
  for (int32_t i : items) {
    TExtraSkeinBaseWordRec e;
    session->MainWords().GetOne(i, e);
    words.push_back(e.SkeinBaseWordRec.str);
  }
  TCliSession cli;
  session->BuildDetails(items, false);
  const auto variants = VariantsOfWords(*session, words);
  if (variants.empty())
    throw EMorvane("no skein of \"" + words.front() + "\" is made of exactly the words \"" +
                   Join(words, " ") + "\" (`skein show` lists its variants)");
  TVariantProfile p = ProfileOfVariants(session->Holder(), session->BuildRelations().span(),
                                        variants, static_cast<size_t>(o.top));
  if (p.stopped) return Stopped("profile");
  p.words = words;
  std::ostringstream out;
  if (o.json)
    PrintJson(out, p);
  else if (o.tsv)
    PrintTsv(out, p);
  else
    PrintText(out, p);
  std::cout << out.str() << std::flush;
  LeaveForExit(std::move(session));
  return 0;
}

}  // namespace

void RegisterProfileCommand(CLI::App& app, TCommandRegistry& registry) {
  static TProfileOptionsCli o;
  auto* cmd = app.add_subcommand(
      "profile", "the orders, gaps and spread over texts of one variant of a word's skeins");
  cmd->add_option("INDEX", o.index, "the corpus index (its .tokens file or base name)")->required();
  cmd->add_option("WORD", o.words,
                  "the main word, then the other words of the variant (in any order)")
      ->required();
  auto* tsv = cmd->add_flag("--tsv", o.tsv, "tab-separated figures, one per line");
  cmd->add_flag("--json", o.json, "the figures as one JSON object")->excludes(tsv);
  cmd->add_option("--top", o.top, "texts listed as most frequent relative to their size")
      ->check(WholeNumberFrom(0, 100000))
      ->default_val(10);
  cmd->footer(
      "The variant is the one of the first WORD's skeins whose words are exactly the WORDs; "
      "variants of the same words in different record orders are taken together. Its words are "
      "found again in the running text at each occurrence. Orders: every order in which the "
      "words stand, with count and share; the share of the most frequent one and of the "
      "occurrences without a gap. Gaps: the distance from the first to the last word and the "
      "words between each two neighbours, as counts per distance. Spread: the texts it occurs "
      "in, the share of the corpus they hold, the deviation of proportions DP and the texts "
      "where it is most frequent relative to their size.");
  registry.Add(cmd, [] {
    LoadSettingsReporting();
    return RunProfile(o);
  });
}

}  // namespace skein::cli
