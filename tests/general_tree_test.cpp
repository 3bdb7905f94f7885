/*
 * Checks TGeneral_Tree, a binary search tree of untyped item pointers that is not rebalanced and
 * is ordered by a replaceable compare function. Most tests fill a tree from an Items store through
 * AddAll, run one operation, and turn the nodes or the built array back into int keys to compare
 * them. Besides the order of keys they watch the state the tree shares with its hooks and callers:
 * counter, going, nearest_find and Modified. Hooks, filters and compare functions passed to some
 * calls stay stored in the tree, so the order of calls within a test matters.
 */
#include "index/general_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/yield.h"
#include "test_front_end.h"

namespace skein {
namespace {

// Each item in these tests must point to an int, because the tree itself knows nothing of the
// type.
int Key(void* p) {
  return *static_cast<int*>(p);
}
int KeyOf(anything_ptr n) {
  return Key(n->this_);
}

// The sign of the difference gives the order and zero means a match. The keys used here are small
// enough for the subtraction not to overflow.
int32_t Ascending(void* a, void* b) {
  return Key(a) - Key(b);
}
int32_t Descending(void* a, void* b) {
  return Key(b) - Key(a);
}

// Items live here, at stable addresses, for the whole test.
class Items {
 public:
  explicit Items(std::vector<int> keys) : keys_(std::move(keys)) {}
  void* operator[](size_t i) { return &keys_[i]; }
  size_t size() const { return keys_.size(); }

 private:
  // Filled once by the constructor and not resized after, which is what keeps the addresses handed
  // out by operator[] valid.
  std::vector<int> keys_;
};

// Inserts every item in order; answers the Add_One results.
std::vector<bool> AddAll(TGeneral_Tree& tree, Items& items) {
  std::vector<bool> added;
  for (size_t i = 0; i < items.size(); ++i) {
    // The record lasts for one turn of the loop, while the tree keeps a node of its own that
    // carries the item's address.
    anything rec{items[i], nullptr, nullptr};
    added.push_back(tree.Add_One(rec));
  }
  return added;
}

std::vector<int> InOrderKeys(TGeneral_Tree& tree) {
  std::vector<int> keys;
  // Being a traversal, this also clears Modified, so a test must check that flag before it asks
  // for the keys.
  tree.Traverse([&](anything_ptr& n) { keys.push_back(KeyOf(n)); });
  return keys;
}

std::vector<int> Keys(const TTreeArrayOfPointer& arr) {
  std::vector<int> keys;
  for (void* p : arr) keys.push_back(Key(p));
  return keys;
}

// A permutation of 0 to n - 1, so no key is a duplicate and the tree's counter must reach n. The
// order may differ between standard libraries, hence no test may rely on a particular one.
std::vector<int> Shuffled(int n, unsigned seed) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  std::shuffle(v.begin(), v.end(), std::mt19937(seed));
  return v;
}

TEST(GeneralTree, TraverseOfEmptyTreeVisitsNothingAndClearsModified) {
  TGeneral_Tree tree(Ascending);
  // Clearing sets Modified even when there is nothing to remove, which gives the empty traversal a
  // flag to reset.
  tree.Clear();
  ASSERT_TRUE(tree.Modified());
  int visits = 0;
  tree.Traverse([&](anything_ptr&) { ++visits; });
  EXPECT_EQ(visits, 0);
  EXPECT_FALSE(tree.Modified());
  EXPECT_EQ(tree.Root(), nullptr);
}

TEST(GeneralTree, TraverseVisitsInKeyOrderWithGoingFromOneToCounter) {
  Items items(Shuffled(500, 7));
  TGeneral_Tree tree(Ascending);
  AddAll(tree, items);
  ASSERT_EQ(tree.counter, 500);
  std::vector<int> keys;
  std::vector<int32_t> goings;
  // going is raised before the visitor runs: the first visit sees 1 and the last 500.
  tree.Traverse([&](anything_ptr& n) {
    keys.push_back(KeyOf(n));
    goings.push_back(tree.going);
  });
  std::vector<int> expected(500);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(keys, expected);
  std::vector<int32_t> expected_goings(500);
  std::iota(expected_goings.begin(), expected_goings.end(), 1);
  EXPECT_EQ(goings, expected_goings);
}

TEST(GeneralTree, ModifiedFollowsInsertionTraverseAndClear) {
  Items items({2, 1});
  TGeneral_Tree tree(Ascending);
  EXPECT_FALSE(tree.Modified());
  anything rec{items[0], nullptr, nullptr};
  tree.Add_One(rec);
  EXPECT_TRUE(tree.Modified());
  tree.Traverse();
  EXPECT_FALSE(tree.Modified());
  tree.Clear();
  EXPECT_TRUE(tree.Modified());
}

TEST(GeneralTree, DuplicateRunsFoundMatchOnExistingNodeAndChangesNothing) {
  Items items({5, 3, 8, 3});
  TGeneral_Tree tree(Ascending);
  std::vector<anything_ptr> matched;
  tree.SetDoFoundMatchFunction([&](anything_ptr& n) { matched.push_back(n); });
  EXPECT_EQ(AddAll(tree, items), (std::vector<bool>{true, true, true, false}));
  tree.Traverse();  // clears Modified

  anything dup{items[3], nullptr, nullptr};
  EXPECT_FALSE(tree.Add_One(dup));
  EXPECT_EQ(tree.Add_OnePtr(dup), nullptr);
  anything probe{items[1], nullptr, nullptr};
  anything_ptr existing = tree.WhereIs(probe);
  ASSERT_NE(existing, nullptr);
  // Three matches in all: the second 3 in AddAll, then Add_One and Add_OnePtr with dup. WhereIs
  // finds the node without running the hook.
  EXPECT_EQ(matched, std::vector<anything_ptr>(3, existing));
  EXPECT_EQ(existing->this_, items[1]);  // the first item stays
  EXPECT_EQ(tree.counter, 3);
  EXPECT_FALSE(tree.Modified());
}

TEST(GeneralTree, DefaultCompareMatchesEveryLaterItemWithTheRoot) {
  Items items({1, 2, 3});
  // Without a compare function any two items count as equal, so nothing gets past the root.
  TGeneral_Tree tree;
  std::vector<anything_ptr> matched;
  tree.SetDoFoundMatchFunction([&](anything_ptr& n) { matched.push_back(n); });
  EXPECT_EQ(AddAll(tree, items), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(tree.counter, 1);
  EXPECT_EQ(matched, std::vector<anything_ptr>(2, tree.Root()));
}

TEST(GeneralTree, AddedOneHookSeesTheNewNodeBeforeItsLinksAreCleared) {
  Items items({4, 9});
  TGeneral_Tree tree(Ascending);
  anything stray{};
  std::vector<anything_ptr> seen_left;
  tree.SetDoAddedOneFunction([&](anything_ptr& n) { seen_left.push_back(n->left); });
  // The stray links show the order of steps in an insertion: the node takes over the record with
  // its links, the hook runs, and then the links are set to null. A hook must therefore not follow
  // left or right of the node it gets.
  anything rec{items[0], &stray, &stray};
  anything_ptr first = tree.Add_OnePtr(rec);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, tree.Root());
  EXPECT_EQ(first->this_, items[0]);
  EXPECT_EQ(first->left, nullptr);
  EXPECT_EQ(first->right, nullptr);
  EXPECT_EQ(seen_left, std::vector<anything_ptr>{&stray});
  anything second{items[1], nullptr, nullptr};
  EXPECT_EQ(tree.Add_OnePtr(second), tree.Root()->right);
}

struct LopsidedCase {
  // Becomes the last part of the test's name, so it may hold just letters, digits and underscores.
  std::string name;
  int count;
  bool descending;
  bool raises;
};

class GeneralTreeLopsided : public testing::TestWithParam<LopsidedCase> {};

TEST_P(GeneralTreeLopsided, TraverseWithinOrBeyondTheStack) {
  const LopsidedCase& c = GetParam();
  std::vector<int> keys(static_cast<size_t>(c.count));
  std::iota(keys.begin(), keys.end(), 0);
  // Keys inserted in falling order make a chain of left children, and in rising order a chain of
  // right children. The traversal has to stack the nodes it passes on its way left, so a left
  // chain uses up the stack: 2047 nodes fit and 2048 do not. The right chain of 10000 passes.
  if (c.descending) std::reverse(keys.begin(), keys.end());
  Items items(keys);
  TGeneral_Tree tree(Ascending);
  AddAll(tree, items);
  int visits = 0;
  auto traverse = [&] { tree.Traverse([&](anything_ptr&) { ++visits; }); };
  if (c.raises) {
    try {
      traverse();
      FAIL() << "no exception";
    } catch (const EMorvane& e) {
      EXPECT_STREQ(e.what(), "lopsided data: stack overflow in Tree");
    }
    // The overflow happens on the way down to the smallest key, before the first visit, so no
    // visitor has seen part of the data.
    EXPECT_EQ(visits, 0);
  } else {
    traverse();
    EXPECT_EQ(visits, c.count);
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, GeneralTreeLopsided,
                         testing::Values(LopsidedCase{"Descending2047", 2047, true, false},
                                         LopsidedCase{"Descending2048", 2048, true, true},
                                         LopsidedCase{"Ascending10000", 10000, false, false}),
                         [](const testing::TestParamInfo<LopsidedCase>& info) {
                           return info.param.name;
                         });

TEST(GeneralTree, ClearRunsDeletingHookCountingGoingDown) {
  TGeneral_Tree tree(Ascending);
  for (int k : Shuffled(100, 3)) {
    anything rec{new int(k), nullptr, nullptr};
    tree.Add_One(rec);
  }
  std::vector<int> deleted;
  std::vector<int32_t> goings;
  // The tree does not free the items, so the hook does it here. The key has to be read before the
  // delete.
  tree.SetDoDeletingFunction([&](anything_ptr& n) {
    deleted.push_back(KeyOf(n));
    goings.push_back(tree.going);
    delete static_cast<int*>(n->this_);
  });
  tree.Clear();
  std::vector<int> expected(100);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(deleted, expected);
  std::vector<int32_t> expected_goings(100);
  // Filling through reverse iterators gives 99, 98, ..., 0: going is the number of items still
  // left after the current one.
  std::iota(expected_goings.rbegin(), expected_goings.rend(), 0);
  EXPECT_EQ(goings, expected_goings);
  EXPECT_EQ(tree.counter, 0);
  EXPECT_EQ(tree.Root(), nullptr);
}

TEST(GeneralTree, ClearThatOverflowsKeepsTheRestAsATreeForTheDestructor) {
  // Root 10000 with left child 1, whose right subtree is a left chain
  // 3000, 2999, ..., 2: node 1 is deleted before the chain overflows.
  std::vector<int> keys{10000, 1};
  for (int k = 3000; k >= 2; --k) keys.push_back(k);
  Items items(keys);
  // Declared outside the block, like items, because the tree's destructor still runs the hook that
  // writes to it.
  std::vector<int> deleted;
  {
    TGeneral_Tree tree(Ascending);
    AddAll(tree, items);
    tree.SetDoDeletingFunction([&](anything_ptr& n) { deleted.push_back(KeyOf(n)); });
    EXPECT_THROW(tree.Clear(), EMorvane);
    // Node 1 has no left child, so it goes first. The walk then enters its right subtree, a left
    // chain of 2999 nodes, which is more than the stack holds.
    EXPECT_EQ(deleted, std::vector<int>{1});
    EXPECT_EQ(tree.counter, static_cast<int32_t>(keys.size()) - 1);
    anything gone{items[1], nullptr, nullptr};
    EXPECT_EQ(tree.WhereIs(gone), nullptr);
    // Probes the root, the top of the chain (3000) and its bottom (2): the links must have been
    // mended all the way round the deleted node.
    for (size_t i : {size_t{0}, size_t{2}, keys.size() - 1}) {
      anything probe{items[i], nullptr, nullptr};
      ASSERT_NE(tree.WhereIs(probe), nullptr) << Key(items[i]);
    }
  }
  // The destructor frees the remaining nodes, each through the hook once.
  std::sort(deleted.begin(), deleted.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(deleted, keys);
}

TEST(GeneralTree, ClearThenRefill) {
  Items first(Shuffled(50, 1));
  Items second({30, 10, 20});
  TGeneral_Tree tree(Ascending);
  AddAll(tree, first);
  tree.BuildPtrArray(nullptr, nullptr);
  ASSERT_EQ(tree.BuiltArray().size(), 50u);
  tree.Clear();
  // The built array holds pointers to the removed items, so Clear has to empty it along with the
  // tree.
  EXPECT_TRUE(tree.BuiltArray().empty());
  EXPECT_EQ(tree.counter, 0);
  EXPECT_EQ(AddAll(tree, second), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(tree.Modified());
  EXPECT_EQ(InOrderKeys(tree), (std::vector<int>{10, 20, 30}));
  EXPECT_FALSE(tree.Modified());
}

TEST(GeneralTree, WhereIsFindsOrLeavesNearestFindAtTheWouldBeParent) {
  Items items({50, 30, 70, 60, 65, 20});
  TGeneral_Tree tree(Ascending);
  AddAll(tree, items);
  anything present{items[3], nullptr, nullptr};
  anything_ptr found = tree.WhereIs(present);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->this_, items[3]);
  EXPECT_EQ(tree.nearest_find, found);

  int absent_key = 63;
  anything absent{&absent_key, nullptr, nullptr};
  EXPECT_EQ(tree.WhereIs(absent), nullptr);
  ASSERT_NE(tree.nearest_find, nullptr);
  // The search for 63 goes 50, right to 70, left to 60, right to 65, and ends at 65's empty left
  // link.
  EXPECT_EQ(KeyOf(tree.nearest_find), 65);
  anything_ptr parent = tree.nearest_find;
  // Attaches the item at nearest_find without a search from the root, so the failed WhereIs for
  // the same key must come directly before it.
  EXPECT_TRUE(tree.Add_One_To_Nearest(absent));
  ASSERT_NE(parent->left, nullptr);
  EXPECT_EQ(parent->left->this_, &absent_key);
  EXPECT_EQ(InOrderKeys(tree), (std::vector<int>{20, 30, 50, 60, 63, 65, 70}));
}

TEST(GeneralTree, WhereIsOnEmptyTreeKeepsNearestFind) {
  Items items({1});
  TGeneral_Tree tree(Ascending);
  anything sentinel{};
  // A node outside the tree stands in as a marker: an empty tree gives the search nothing to
  // record, so the old value stays.
  tree.nearest_find = &sentinel;
  anything probe{items[0], nullptr, nullptr};
  EXPECT_EQ(tree.WhereIs(probe), nullptr);
  EXPECT_EQ(tree.nearest_find, &sentinel);
  // Inserting "at the nearest" into an empty tree makes the item the root.
  EXPECT_TRUE(tree.Add_One_To_Nearest(probe));
  EXPECT_EQ(tree.Root()->this_, items[0]);
}

// Negative keys are seeds; items with equal tens approximately match.
class SeededTree : public TGeneral_Tree {
 public:
  // The log is not owned and must outlive the tree, as the overrides below write to it.
  explicit SeededTree(std::vector<int>* log) : TGeneral_Tree(Ascending), log_(log) {}
  void Seed_Tree() override {
    // The tree stores the addresses of the array members themselves, so the seeds last no longer
    // than the derived part of this object.
    for (int& s : seeds_) {
      anything rec{&s, nullptr, nullptr};
      Add_One(rec);
    }
  }
  bool IsASeed(void* a) override { return Key(a) < 0; }
  // Integer division drops the units: 12 and 17 both give 1 and match. It rounds toward zero, so
  // keys from -9 to 9 form one group.
  int32_t ApproxCompare(void* a, void* b) override { return Key(a) / 10 - Key(b) / 10; }
  // The thousands digit tells the hooks apart in the one log: 1 for added, 2 for matched, 3 for
  // visited, 4 for deleting. 2007 reads as a match on key 7.
  void Do_Added_One(anything_ptr& item) override { log_->push_back(1000 + KeyOf(item)); }
  void Do_Found_Match(anything_ptr& item) override { log_->push_back(2000 + KeyOf(item)); }
  void Do_In_Order(anything_ptr& item) override { log_->push_back(3000 + KeyOf(item)); }
  void Do_Deleting(anything_ptr& item) override { log_->push_back(4000 + KeyOf(item)); }

 private:
  std::vector<int>* log_;
  int seeds_[2] = {-50, -5};
};

TEST(GeneralTree, DefaultHooksReachTheDerivedOverrides) {
  std::vector<int> log;
  Items items({7, 3, 7});
  SeededTree tree(&log);
  AddAll(tree, items);
  tree.Traverse();
  tree.Clear();
  // The second 7 shows up as a match, not an addition. The visits and the deletions both follow
  // key order, whatever the order of insertion.
  EXPECT_EQ(log, (std::vector<int>{1007, 1003, 2007, 3003, 3007, 4003, 4007}));
}

TEST(GeneralTree, WhereIsApproxMatchUsesApproxCompareAndLeavesNearestFind) {
  std::vector<int> log;
  Items items({45, 12, 78, 17});
  SeededTree tree(&log);
  AddAll(tree, items);
  tree.nearest_find = nullptr;
  anything probe{items[3], nullptr, nullptr};
  anything_ptr hit = tree.WhereIsApproxMatch(probe);
  ASSERT_NE(hit, nullptr);
  // 17 is in the tree too, but the search takes the first approximate match on its way down: 45
  // sends it left, and 12 has the same tens.
  EXPECT_EQ(KeyOf(hit), 12);
  EXPECT_EQ(tree.nearest_find, nullptr);
  int none = 99;
  anything miss{&none, nullptr, nullptr};
  EXPECT_EQ(tree.WhereIsApproxMatch(miss), nullptr);
}

TEST(GeneralTree, BuildPtrArrayLeavesOutFilteredAndSeedItems) {
  std::vector<int> log;
  Items items({6, 3, 9, 4, 1, 8});
  SeededTree tree(&log);
  tree.Seed_Tree();
  AddAll(tree, items);
  ASSERT_EQ(tree.counter, 8);
  // A filter answers true for the items to leave out, so this one keeps the even keys.
  auto odd = [](anything_ptr& n) { return KeyOf(n) % 2 != 0; };
  std::vector<int> visited;
  std::vector<int32_t> goings;
  auto after = [&](anything_ptr& n) {
    visited.push_back(KeyOf(n));
    goings.push_back(tree.going);
  };
  EXPECT_EQ(tree.BuildPtrArray(odd, after), 3);
  EXPECT_EQ(tree.built_len, 3);
  // The seed -50 is even and passes the filter, yet it is left out because IsASeed is true for it.
  // going counts the kept items, not the nodes walked.
  EXPECT_EQ(Keys(tree.BuiltArray()), (std::vector<int>{4, 6, 8}));
  EXPECT_EQ(visited, (std::vector<int>{4, 6, 8}));
  EXPECT_EQ(goings, (std::vector<int32_t>{1, 2, 3}));
  ASSERT_TRUE(tree.FilteredOut());

  // The visitor stays the stored in-order hook.
  visited.clear();
  // A plain traversal takes no notice of the filter and the seed test, so all 8 nodes reach the
  // visitor.
  tree.Traverse();
  EXPECT_EQ(visited.size(), 8u);

  // Without a filter only the seeds are left out; no visitor runs.
  visited.clear();
  // The null arguments replace the stored filter and visitor from the call before, so the odd keys
  // are back and visited stays empty.
  EXPECT_EQ(tree.BuildPtrArray(nullptr, nullptr), 6);
  EXPECT_EQ(Keys(tree.BuiltArray()), (std::vector<int>{1, 3, 4, 6, 8, 9}));
  EXPECT_TRUE(visited.empty());
  // The seeds are members of the derived class and are gone by the time the base destructor frees
  // the nodes. The hook is changed first so that no key is read through their addresses then.
  tree.SetDoDeletingFunction(TGeneral_Tree::Do_Nowt);
}

TEST(GeneralTree, SortBuiltArrayOrdersByTheCompareMethod) {
  for (int n : {0, 1, 2, 3, 17, 1000}) {
    std::vector<int> keys;
    std::mt19937 rng(static_cast<unsigned>(n));
    // Adding i makes each key unique, so the tree drops none as a duplicate, while the thousands
    // take just 50 values. As i stays below 1000 it does not spill into them.
    for (int i = 0; i < n; ++i) keys.push_back(static_cast<int>(rng() % 50) * 1000 + i);
    Items items(keys);
    TGeneral_Tree tree(Ascending);
    AddAll(tree, items);
    tree.BuildPtrArray(nullptr, nullptr);
    // Sort by the thousands only: many equal keys for the partitioning.
    tree.SortBuiltArray([](void* a, void* b) { return Key(b) / 1000 - Key(a) / 1000; });
    std::vector<int> sorted = Keys(tree.BuiltArray());
    ASSERT_EQ(sorted.size(), keys.size());
    // The strict comparison accepts neighbours with equal thousands in either order, so the sort
    // need not be stable.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](int a, int b) {
      return a / 1000 > b / 1000;
    })) << n;
    // Sorting both lists by full key then shows that the partitioning neither lost nor doubled an
    // item.
    std::sort(sorted.begin(), sorted.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(sorted, keys) << n;
  }
}

TEST(GeneralTree, SortBuiltArrayNewCompareStaysInForce) {
  Items items({2, 1, 3});
  TGeneral_Tree tree(Ascending);
  AddAll(tree, items);
  tree.BuildPtrArray(nullptr, nullptr);
  tree.SortBuiltArray(Descending);
  EXPECT_EQ(Keys(tree.BuiltArray()), (std::vector<int>{3, 2, 1}));
  // Building follows the links of the tree, which were laid in ascending order, so the new compare
  // does not affect it. The sort without an argument does use it.
  tree.BuildPtrArray(nullptr, nullptr);
  EXPECT_EQ(Keys(tree.BuiltArray()), (std::vector<int>{1, 2, 3}));
  tree.SortBuiltArray();
  EXPECT_EQ(Keys(tree.BuiltArray()), (std::vector<int>{3, 2, 1}));
}

TEST(GeneralTree, TraverseArraySkipsNullsButCountsThem) {
  Items items({5, 6});
  TGeneral_Tree tree(Ascending);
  std::vector<int> visited;
  std::vector<int32_t> goings;
  tree.SetDoInOrderFunction([&](anything_ptr& n) {
    visited.push_back(KeyOf(n));
    goings.push_back(tree.going);
  });
  anything a{items[0], nullptr, nullptr};
  anything b{items[1], nullptr, nullptr};
  Tarray_of_anything_ptr nodes{&a, nullptr, &b};
  tree.TraverseArray(nodes);
  // Plain item pointers have no node, so the tree has to supply one for the hook. going starts
  // again for each array and equals the position plus one, nulls included: 1, 3 and then 2, 3.
  TTreeArrayOfPointer plain{nullptr, items[1], items[0]};
  tree.TraverseArray(plain);
  EXPECT_EQ(visited, (std::vector<int>{5, 6, 6, 5}));
  EXPECT_EQ(goings, (std::vector<int32_t>{1, 3, 2, 3}));
  EXPECT_EQ(tree.going, 3);
}

TEST(GeneralTree, TraverseReorderingVisitsInTheNewOrder) {
  Items items({40, 10, 30, 20});
  TGeneral_Tree tree(Ascending);
  AddAll(tree, items);
  std::vector<int> visited;
  tree.TraverseReordering(Descending, [&](anything_ptr& n) { visited.push_back(KeyOf(n)); });
  EXPECT_EQ(visited, (std::vector<int>{40, 30, 20, 10}));
  EXPECT_EQ(Key(tree.current.this_), 40);  // the last item in tree order
  // The new compare and visitor stay in force.
  int k = 25;
  // The compare has changed but the links have not: 40 is still the root with the older items on
  // its left. Descending(25, 40) is 15, so 25 goes right. The tree now mixes two orders, which is
  // why the last check is on the number of visits alone.
  anything rec{&k, nullptr, nullptr};
  tree.Add_One(rec);
  ASSERT_NE(tree.Root()->right, nullptr);  // 25 sorts after 40 now
  EXPECT_EQ(KeyOf(tree.Root()->right), 25);
  visited.clear();
  tree.Traverse();
  EXPECT_EQ(visited.size(), 5u);
}

TEST(GeneralTree, CopyFromAddsTheOtherTreesItems) {
  Items mine({100});
  Items theirs({3, 1, 2});
  for (bool clear_self : {false, true}) {
    for (bool clear_another : {false, true}) {
      // Fresh trees for each of the four combinations. The item stores can be shared between them,
      // since clearing a tree without a deleting hook leaves the items alone.
      TGeneral_Tree self(Ascending);
      TGeneral_Tree other(Ascending);
      AddAll(self, mine);
      AddAll(other, theirs);
      self.CopyFrom(
          other,
          [&](anything_ptr& n) {
            // The visitor runs on the other tree's nodes and makes a new record with null links,
            // so the two trees share items but no nodes.
            anything rec{n->this_, nullptr, nullptr};
            self.Add_One(rec);
          },
          clear_self, clear_another);
      std::vector<int> expected{1, 2, 3};
      if (!clear_self) expected.push_back(100);
      EXPECT_EQ(InOrderKeys(self), expected);
      EXPECT_EQ(other.counter, clear_another ? 0 : 3);
      EXPECT_TRUE(other.DoInOrderFunction());
    }
  }
}

TEST(GeneralTree, WalksHandControlToTheYieldRoutine) {
  int yields = 0;
  // With an interval of 0 no call is skipped for coming too soon after the last, which makes the
  // counts below exact.
  SetYieldIntervalMs(0);
  test::SetYieldHook([&] { ++yields; });
  Items items({2, 1, 3});
  TGeneral_Tree tree(Ascending);
  AddAll(tree, items);
  const int after_insertion = yields;
  tree.Traverse();
  const int after_traverse = yields;
  // The hook refers to the local yields and outlives this test unless it is removed. The interval
  // is put back for the same reason, as later tests share it.
  test::SetYieldHook(nullptr);
  SetYieldIntervalMs(50);
  // Insertion: once per call plus once per node visited (0 + 1 + 1).
  EXPECT_EQ(after_insertion, 3 + 2);
  // Traversal: at least once per visit plus once per outer pass.
  EXPECT_GE(after_traverse - after_insertion, 6);
}

}  // namespace
}  // namespace skein
