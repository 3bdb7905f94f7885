// A hand-made corpus for the hand-over to the concordance and its reader:
// source texts whose words sit in slots of 10 bytes ("abc" and 7 blanks), so
// that every token's byte position is known, with a tiny index over them
// whose byte positions count within each text (as the index maker's do)
// and whose statistics list holds the files' sizes. The base pairs and the
// skeins are built through a session with the given span.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "holder_fixture.h"
#include "skein/details_tree.h"
#include "skein/session.h"

namespace skein::test {

class ConcordCorpus {
 public:
  // `corpus` as for Tokens() (tiny_index.h); "/" starts a new text. Every
  // word must be at most 8 bytes.
  ConcordCorpus(const std::string& corpus, int span) : span_(span) {
    base_ = iso_.dir() / "c";
    tokens_ = Tokens(corpus);
    WriteTinyIndex(base_, tokens_);
    // Byte positions within each text, and the source files.
    std::vector<std::string> texts;
    int32_t in_text = 0;
    for (size_t i = 0; i < tokens_.size(); ++i) {
      const int32_t t = tokens_[i].text;
      if (texts.size() < static_cast<size_t>(t)) {
        texts.resize(static_cast<size_t>(t));
        in_text = 0;
      }
      std::string slot = tokens_[i].word + ((tokens_[i].markers & 2) ? "." : "");
      slot.resize(10, ' ');
      texts[static_cast<size_t>(t - 1)] += slot;
      bytes_.push_back(10 * in_text++);
    }
    {
      TFileStream f(base_ + ".tokens", fmOpenReadWriteShared);
      for (size_t i = 0; i < bytes_.size(); ++i) f.WriteAt(61 + 16 * i + 12, &bytes_[i], 4);
      f.Flush();
    }
    TMVStatsList stats;
    EXPECT_TRUE(stats.ReadFromFile(base_ + ".stats"));
    stats.overall.bytes = 0;
    for (size_t t = 0; t < texts.size(); ++t) {
      texts[t] += "\n";
      files_.push_back(stats.texts[t].filename);
      WriteFile(files_.back(), texts[t]);
      stats.texts[t].bytes = static_cast<int64_t>(texts[t].size());
      stats.overall.bytes += stats.texts[t].bytes;
    }
    EXPECT_TRUE(stats.SaveToFile(base_ + ".stats"));

    wordlist_index_settings_rec ix;
    GetWordlistIndexSettings(ix);
    ix.set_main_word_min_freq(0);
    SetWordlistIndexSettings(ix);
    SetRelations(span, 0, true, 2);
    TSkeinSession(Tokens_()).BuildPairs(PairSettings({}));
    TSkeinSession(Tokens_()).BuildSkeins();
    // The store's span changes after the build: the hand-over must use the
    // span of the build.
    SetRelations(span + 4, 0, true, 2);
  }

  std::string Tokens_() const { return base_ + ".tokens"; }
  const std::string& Base() const { return base_; }
  const TempDir& Dir() const { return iso_.dir(); }
  int Span() const { return span_; }
  const std::vector<TinyToken>& Toks() const { return tokens_; }
  int32_t Byte(int32_t token) const { return bytes_.at(static_cast<size_t>(token)); }
  const std::vector<std::string>& Files() const { return files_; }

  // A session with the details of main word `word` (flat unless as_tree).
  std::unique_ptr<TSkeinSession> Details(const std::string& word, bool as_tree = false) {
    auto s = std::make_unique<TSkeinSession>(Tokens_());
    EXPECT_TRUE(s->BuildMainWords(TMVSkeinSort::sk_alphabetical));
    const int32_t i = s->FindMainWord(word);
    EXPECT_GE(i, 0) << word;
    EXPECT_TRUE(s->BuildDetails({i}, as_tree));
    return s;
  }

 private:
  IsolatedSettings iso_;
  int span_;
  std::string base_;
  std::vector<TinyToken> tokens_;
  std::vector<int32_t> bytes_;
  std::vector<std::string> files_;
};

}  // namespace skein::test
