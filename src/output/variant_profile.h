// The profile of a variant: in which orders its words stand in the running
// text, how far apart, and how its occurrences spread over the texts.
//
// An occurrence is one skein record (base word W, start place p0, partners
// in the order of their first place in the run). The record keeps only p0,
// the token of the first partner, so the places of the words are read back
// from ".tokens", within the text of p0:
// - each partner at the first token of its word from p0 to p0 + span;
// - the base word at a token of its word from p0 − span to p0 + span, the
//   one that makes the occurrence shortest (the earlier one on a tie).
// An occurrence with a word not found there (a record the tokens no longer
// match) is not "placed": it counts for the spread over texts, not for the
// orders and gaps, and the profile says how many there are.
//
// Figures over the placed occurrences:
// - orders: each distinct sequence of the words by place, with its count and
//   share; sorted by count (descending), then by the words;
// - top_order_share: the share of the most frequent order;
// - adjacent: occurrences whose words fill consecutive tokens (last − first
//   = words − 1);
// - extent[d]: occurrences whose last word stands d tokens after the first;
// - pair_gaps[k][g]: occurrences with g tokens between the word at rank k
//   and the word at rank k + 1 by place (k from 0; one histogram per
//   adjacent pair of the linear order).
// Figures over all occurrences, each counted in the text of its p0:
// - texts: texts with an occurrence; texts_share: the share of the corpus's
//   running words those texts hold;
// - dp: Gries' deviation of proportions, 0.5 × Σ over every text of
//   |running words of the text ÷ running words of all texts − occurrences in
//   the text ÷ all occurrences|: 0 when the occurrences follow the texts'
//   sizes, near 1 when they crowd into a small part of the corpus;
// - top_texts: the texts with the most occurrences per running word (ties:
//   more occurrences, then the earlier text), at most `top_texts` of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skein {

class T_WholeSkeinHolder;
class TDetailsTree;
class TSkeinSession;
class TStrAndClusterDetailsHolder;

struct TProfileOrder {
  std::vector<std::string> words;  // by place
  int64_t count = 0;
  double share = 0;  // of the placed occurrences
};

struct TProfileText {
  int32_t text = 0;   // counted from 0, as in the statistics list
  std::string name;   // the file name without its folder
  int64_t count = 0;  // occurrences starting in the text
  int64_t words = 0;  // the text's running words
  double per_10000 = 0;
};

struct TVariantProfile {
  std::vector<std::string> words;  // the variant's words, base word first
  int64_t occurrences = 0;         // distinct placements, and those not placed
  int64_t placed = 0;
  std::vector<TProfileOrder> orders;
  double top_order_share = 0;
  int64_t adjacent = 0;
  double adjacent_share = 0;
  std::vector<int64_t> extent;
  std::vector<std::vector<int64_t>> pair_gaps;
  int32_t texts = 0;
  int32_t corpus_texts = 0;
  double texts_share = 0;
  double dp = 0;
  std::vector<TProfileText> top_texts;
  // Occurrences and running words of every text of the corpus, counted
  // from 0 as in the statistics list.
  std::vector<int64_t> per_text, text_words;
  bool stopped = false;  // a stop ended the count; the figures cover what was read
};

// Where the words of one occurrence stand.
struct TPlacedWord {
  int32_t place = 0;  // token index
  uint32_t word = 0;  // word number
};
struct TOccurrencePlaces {
  int32_t start = 0;               // p0 of its skein record
  int32_t text = 0;                // the text of p0, counted from 1 as in ".tokens"
  std::vector<TPlacedWord> words;  // by place; empty when not placed
};

// The occurrences of `variants` taken together, placed; in list order,
// each placement once (the records of one stretch of text with different
// base words place the same way and are one occurrence). Stops early when a
// stop is requested (`stopped` = true).
std::vector<TOccurrencePlaces> PlaceOccurrences(
    T_WholeSkeinHolder& holder, int32_t span,
    const std::vector<TStrAndClusterDetailsHolder*>& variants, bool& stopped);

// The figures of placed occurrences; word texts and text sizes from the
// holder's index.
TVariantProfile ProfileOfPlaces(T_WholeSkeinHolder& holder, std::vector<std::string> words,
                                const std::vector<TOccurrencePlaces>& places,
                                size_t top_texts = 10);

// The profile of the occurrences of `variants` taken together (variants of
// one set of words in different record orders may be given together). The
// holder must have its index loaded; `span` is the span the base pairs were
// built with. Stops early when a stop is requested (stopped = true).
TVariantProfile ProfileOfVariants(T_WholeSkeinHolder& holder, int32_t span,
                                  const std::vector<TStrAndClusterDetailsHolder*>& variants,
                                  size_t top_texts = 10);

// The profile of the variants of the selected rows of a tree of
// session.Details(), taken as the hand-over to the concordance takes them
// (the selection set; not the root, hidden rows or variants without
// occurrences). Rows of variants of different words give an order for each
// set of words, and their gaps are counted together; the window profiles
// one variant at a time.
TVariantProfile ProfileOfRows(TSkeinSession& session, const TDetailsTree& tree,
                              const std::vector<int32_t>& selected, size_t top_texts = 10);

// The variants of session.Details() whose words are exactly `words` (the same
// texts, the same number of times each, in any order).
std::vector<TStrAndClusterDetailsHolder*> VariantsOfWords(TSkeinSession& session,
                                                          const std::vector<std::string>& words);

}  // namespace skein
