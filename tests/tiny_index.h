// A tiny corpus index written by the tests: tokens given one by one with
// their boundary markers and text numbers, the files laid out as the index
// maker lays them out, so that edge cases can be placed exactly.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "index/index_records.h"
#include "runtime/corpus_lists.h"
#include "runtime/notes_list.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/stream.h"
#include "runtime/stream_forms.h"
#include "runtime/text.h"

namespace skein::test {

struct TinyToken {
  std::string word;
  uint32_t markers = 0;  // 1 punctuation, 2 sentence, 4 paragraph, 8 end of text
  int32_t text = 1;
};

// Tokens from a string: words separated by blanks; a word may end in one of
// the marker suffixes ",", ".", "|" (paragraph) or "$" (end of text), and
// "/" starts a new text after the previous word (which gets the end mark).
inline std::vector<TinyToken> Tokens(const std::string& s) {
  std::vector<TinyToken> out;
  int32_t text = 1;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    if (s[i] == '/') {
      if (!out.empty()) out.back().markers = 8;
      ++text;
      ++i;
      continue;
    }
    size_t b = i;
    while (i < s.size() && s[i] != ' ') ++i;
    std::string w = s.substr(b, i - b);
    uint32_t m = 0;
    if (w.size() > 1) {
      char c = w.back();
      if (c == ',')
        m = 1;
      else if (c == '.')
        m = 3;
      else if (c == '|')
        m = 7;
      else if (c == '$')
        m = 8;
      if (m) w.pop_back();
    }
    out.push_back({w, m, text});
  }
  if (!out.empty()) out.back().markers = 8;
  return out;
}

struct TinyIndexOptions {
  bool unicode = true;
  int32_t min_type_freq = 1;
  int32_t not_counted = 0;
  uint32_t lcid = 2057;
  bool write_stats_file = true;
};

// Writes base.tokens, base.types and base.stats; answers the word numbers
// (in order of first appearance).
inline std::map<std::string, uint32_t> WriteTinyIndex(const std::string& base,
                                                      const std::vector<TinyToken>& toks,
                                                      TinyIndexOptions opt = {}) {
  std::map<std::string, uint32_t> num;
  std::vector<std::string> words;
  std::vector<uint32_t> wn;
  for (const auto& t : toks) {
    auto it = num.find(t.word);
    if (it == num.end()) {
      it = num.emplace(t.word, static_cast<uint32_t>(words.size())).first;
      words.push_back(t.word);
    }
    wn.push_back(it->second);
  }
  size_t W = words.size(), N = toks.size();
  std::vector<TTokensFileRec> recs(N);
  std::vector<TIndexTypeRecDisk> types(W);
  std::vector<int32_t> last(W, -1), texts_last(W, -1);
  for (size_t i = 0; i < N; ++i) {
    uint32_t w = wn[i];
    recs[i].word_type_number = w | (toks[i].markers << 28);
    recs[i].next_known_token = -1;
    recs[i].file_number = toks[i].text;
    recs[i].file_byte_position = static_cast<int32_t>(10 * i);
    if (last[w] >= 0)
      recs[static_cast<size_t>(last[w])].next_known_token = static_cast<int32_t>(i);
    else
      types[w].first_token_place = static_cast<int32_t>(i);
    last[w] = static_cast<int32_t>(i);
    types[w].last_token_place = static_cast<int32_t>(i);
    types[w].word_type_num = w;
    types[w].last_running_word_count = static_cast<int32_t>(i + 1);
    if (texts_last[w] != toks[i].text) {
      ++types[w].n_texts;
      texts_last[w] = toks[i].text;
    }
    ++types[w].freq;
  }
  TMVStatsList stats;
  for (const auto& t : toks) {
    if (stats.texts.size() < static_cast<size_t>(t.text))
      stats.texts.resize(static_cast<size_t>(t.text));
    auto& e = stats.texts[static_cast<size_t>(t.text - 1)];
    e.filename = base + "-text" + std::to_string(t.text) + ".txt";
    ++e.running_words;
    ++e.tokens;
  }
  stats.overall.running_words = static_cast<int32_t>(static_cast<int64_t>(N) - opt.not_counted);
  stats.overall.texts = static_cast<int32_t>(stats.texts.size());
  // The texts lie beside the index, as the index maker records them.
  stats.folders = {std::filesystem::path(base).parent_path().string()};
  {
    TFileStream f(base + ".tokens", fmCreate);
    TCheckSignature sig = MakeSignature(lt_corpus_index);
    f.WriteBuffer(&sig, 57);
    f.WriteValue<int32_t>(static_cast<int32_t>(N));
    if (N) f.WriteBuffer(recs.data(), static_cast<int64_t>(16 * N));
    wordlist_index_settings_rec tr;
    GetWordlistIndexSettings(tr);
    tr.set_form_marker(-8);
    textsett_rec32 ts = tr.text_settings();
    ts.set_lcid(opt.lcid);
    ts.set_filled_mark(1);
    tr.set_text_settings(ts);
    tr.set_not_counted(opt.not_counted);
    tr.set_unicode(opt.unicode);
    tr.set_min_type_freq(opt.min_type_freq);
    tr.set_process_all(true);
    f.WriteBuffer(tr.bytes.data(), 3352);
    stats.SaveToStream(f);
    f.Commit();
  }
  {
    TFileStream f(base + ".types", fmCreate);
    TCheckSignature sig = MakeSignature(lt_corpus_index);
    f.WriteBuffer(&sig, 57);
    f.WriteValue<int32_t>(static_cast<int32_t>(W));
    std::vector<int32_t> table(W, 0);
    f.WriteBuffer(table.data(), static_cast<int64_t>(4 * W));
    for (size_t w = 0; w < W; ++w) {
      table[w] = static_cast<int32_t>(f.Position());
      f.WriteBuffer(&types[w], 24);
      if (opt.unicode)
        WriteAString(f, words[w]);
      else
        WriteAString8(f, Utf8ToCodePage(words[w], LCIDToCodePage(opt.lcid)));
    }
    int64_t end = f.Position();
    f.Seek(61);
    f.WriteBuffer(table.data(), static_cast<int64_t>(4 * W));
    f.Seek(end);
    TGridHeadingList g;
    g.LoadStandard(lt_corpus_index);
    g.SaveToStream(f);
    TMorvaneStringlist notes;
    notes.Add("tiny index");
    notes.SaveToStream(f);
    f.Commit();
  }
  if (opt.write_stats_file) stats.SaveToFile(base + ".stats");
  return num;
}

}  // namespace skein::test
