// Arrays and Resize, and the containers: List with its removal-safe
// enumerators, the red-black Map in its Int and String forms, Stack growth
// and the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <vector>

#include "runtime/runtime.h"

namespace {

template <class T>
std::vector<T> Values(const Array<T>& a) {
    std::vector<T> out;
    for (Int i = 0; i < a.Length(); ++i) out.push_back(a[i]);
    return out;
}

// An Array of length zero, whether made with 0, by default or by Resize to a negative length, uses
// one shared empty block for each element type; Float arrays get a block different from the one
// Int arrays use.
TEST(Arrays, LengthZeroIsOneSharedBlock) {
    Array<Int> a(0), b(0), c;
    EXPECT_EQ(a.block(), b.block());
    EXPECT_EQ(a.block(), c.block());
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(Array<Int>({1, 2}).Resize(-3).block(), a.block());
    EXPECT_NE(static_cast<const void*>(Array<Float>().block()), static_cast<const void*>(a.block()));
}

TEST(Arrays, Resize) {
    Array<Int> source = {1, 2, 3};
    struct Case {
        Int length;
        std::vector<Int> values;
    };
    // Each case traces Resize of {1, 2, 3}. Growing to 5 pads with zero, and shrinking to 2 drops
    // the tail. Length 3 still copies into a new block, as the check on the next lines shows. 0
    // and -1 give the shared empty block, which also differs from the source's block.
    for (const Case& c : {Case{5, {1, 2, 3, 0, 0}}, Case{2, {1, 2}}, Case{3, {1, 2, 3}}, Case{0, {}}, Case{-1, {}}}) {
        Array<Int> r = source.Resize(c.length);
        EXPECT_EQ(Values(r), c.values) << c.length;
        EXPECT_NE(r.block(), source.block());
    }
    EXPECT_EQ(Values(source), (std::vector<Int>{1, 2, 3}));  // the old array is unchanged
}

TEST(Arrays, NewElementsAreZeroAndArraysAreShared) {
    Array<Float> floats(2);
    Array<Bool> flags(2);
    Array<Object*> objects(2);
    Array<String> texts(2);
    Array<Array<Int>> grid(2);
    EXPECT_EQ(floats[1], 0.0f);
    EXPECT_FALSE(flags[1]);
    EXPECT_EQ(objects[1].get(), nullptr);
    EXPECT_EQ(texts[1].Length(), 0);
    EXPECT_EQ(grid[1].Length(), 0);
    Array<Int> a(3);
    // Copying an Array shares its block rather than its elements, so the store through b shows
    // through a.
    Array<Int> b = a;
    b[1] = 7;
    EXPECT_EQ(a[1], 7);
}

// ---- List -------------------------------------------------------------------

struct Item : Object {
    explicit Item(Int n) : n(n) {}
    Int n;
};

// Global keeps the list and the item array reachable across collections. items holds the same Item
// pointers as the list, so tests can remove by identity and index by number.
struct ListFixture {
    Global<List<Item*>*> list = new List<Item*>();
    Global<Array<Item*>> items = Array<Item*>(5);
    ListFixture() {
        for (Int i = 0; i < 5; ++i) {
            Item* item = new Item(i);
            items.get()[i] = item;
            list->AddLast(item);
        }
    }
    std::vector<Int> Contents() {
        std::vector<Int> out;
        for (Item* item : *list.get()) out.push_back(item->n);
        return out;
    }
};

TEST(Lists, AddCountArrayAndRemove) {
    ListFixture f;
    EXPECT_EQ(f.list->Count(), 5);
    Array<Item*> all = f.list->ToArray();
    ASSERT_EQ(all.Length(), 5);
    EXPECT_EQ(all[4].get(), f.items.get()[4].get());
    f.list->AddLast(f.items.get()[2]);
    // Removes both copies of item 2: the one in its place and the one appended on the line above.
    f.list->RemoveEach(f.items.get()[2]);  // every occurrence
    EXPECT_EQ(f.Contents(), (std::vector<Int>{0, 1, 3, 4}));
    // A fresh Item with the same n is a different object, so nothing matches and the count stays
    // at 4.
    f.list->Remove(new Item(0));  // identity, not value
    EXPECT_EQ(f.list->Count(), 4);
    EXPECT_EQ(List<Item*>().Count(), 0);
}

TEST(Lists, EnumerationSurvivesRemoval) {
    struct Case {
        const char* name;
        Int remove_after;  // remove when this element was handed out
        std::vector<Int> offsets;  // relative to it: 0 itself, 1 the next one
        std::vector<Int> seen;
        std::vector<Int> left;
    };
    // Each case removes items once the enumerator has handed out element remove_after, at that
    // index plus each offset. For "the next node", item 2 goes while 1 is current, so the
    // enumeration skips it and sees 0, 1, 3, 4. For "the current node", removing 1 after it is
    // handed out still lets 2, 3 and 4 follow. The offsets keep every index within 0..4.
    const Case cases[] = {
        {"the current node", 1, {0}, {0, 1, 2, 3, 4}, {0, 2, 3, 4}},
        {"the next node", 1, {1}, {0, 1, 3, 4}, {0, 1, 3, 4}},
        {"current and next", 1, {0, 1}, {0, 1, 3, 4}, {0, 3, 4}},
        {"the next two", 1, {1, 2}, {0, 1, 4}, {0, 1, 4}},
        {"the last node at the end", 4, {0}, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
        {"everything after the first", 0, {0, 1, 2, 3, 4}, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        std::vector<Int> seen;
        auto* e = f.list->ObjectEnumerator();
        while (e->HasNext()) {
            Item* item = e->NextObject();
            seen.push_back(item->n);
            if (item->n == c.remove_after)
                for (Int off : c.offsets) f.list->Remove(f.items.get()[item->n + off]);
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(f.Contents(), c.left);
    }
}

TEST(Lists, RangeForAndClearDuringEnumeration) {
    ListFixture f;
    // Removing the current item inside a range-for leaves the iteration intact, so 0, 2 and 4 all
    // go.
    for (Item* item : *f.list.get())
        if (item->n % 2 == 0) f.list->Remove(item);
    EXPECT_EQ(f.Contents(), (std::vector<Int>{1, 3}));

    ListFixture g;
    std::vector<Int> seen;
    auto* e = g.list->ObjectEnumerator();
    while (e->HasNext()) {
        seen.push_back(e->NextObject()->n);
        // Clear after the second element ends the enumeration: HasNext turns false, and 0 and 1
        // are all that is seen.
        if (seen.size() == 2) g.list->Clear();
    }
    EXPECT_EQ(seen, (std::vector<Int>{0, 1}));
    EXPECT_EQ(g.list->Count(), 0);
}

TEST(Lists, StringListsCompareByText) {
    Global<StringList*> lines = new StringList();
    lines->AddLast(String("a"));
    lines->AddLast(String("b"));
    lines->AddLast(String("a"));
    // StringList matches by text, so a separately built "a" removes both stored copies.
    lines->RemoveEach(String("a"));  // a different block with equal text
    EXPECT_EQ(lines->Count(), 1);
    lines->AddLast(String("c"));
    EXPECT_EQ(lines->Join(String("+")), String("b+c"));
    EXPECT_EQ(lines->RemoveFirst(), String("b"));
    EXPECT_EQ(lines->RemoveFirst(), String("c"));
    EXPECT_TRUE(lines->IsEmpty());
}

// ---- Map --------------------------------------------------------------------

// Checks the red-black rules below [node] and returns its black height.
template <class M>
int BlackHeight(typename M::Node* node, typename M::Node* parent, M& map) {
    // A missing child counts as one black leaf, so every root-to-leaf path count includes the
    // leaf. For example, a black node with two null children returns 1 + 1 = 2.
    if (!node) return 1;
    EXPECT_EQ(node->parent.get(), parent);
    if (node->colour == M::kRed) {
        EXPECT_FALSE(node->left && node->left->colour == M::kRed) << "red node with a red child";
        EXPECT_FALSE(node->right && node->right->colour == M::kRed) << "red node with a red child";
    } else {
        EXPECT_EQ(node->colour, M::kBlack);
    }
    if (node->left) {
        EXPECT_LT(map.Compare(node->left->key, node->key), 0);
    }
    if (node->right) {
        EXPECT_GT(map.Compare(node->right->key, node->key), 0);
    }
    int left = BlackHeight(node->left.get(), node, map);
    int right = BlackHeight(node->right.get(), node, map);
    EXPECT_EQ(left, right) << "paths with different numbers of black nodes";
    // A red node adds nothing to the height. That is why equal heights on both sides, checked at
    // every node, mean equal black counts on all paths.
    return left + (node->colour == M::kBlack ? 1 : 0);
}

template <class M>
void ExpectValidTree(M& map) {
    // An empty map has no root and trivially meets the rules.
    if (!map.Root()) return;
    EXPECT_EQ(map.Root()->colour, M::kBlack);
    BlackHeight(map.Root(), nullptr, map);
}

std::vector<Int> Keys(IntMap<Item*>* map) {
    std::vector<Int> out;
    auto* e = map->Keys()->ObjectEnumerator();
    while (e->HasNext()) out.push_back(e->NextObject());
    return out;
}

TEST(Maps, StayValidRedBlackTrees) {
    std::vector<Int> ascending = {1, 2, 3, 4, 5, 6, 7};
    std::vector<Int> descending(ascending.rbegin(), ascending.rend());
    std::vector<Int> shuffled(1000);
    // 7919 mod 1000 is 919, which shares no factor with 1000, so i*7919 % 1000 is a permutation of
    // 0..999. The keys are distinct and every Set reports a new key. The fixed seed makes the
    // shuffle repeat from run to run.
    for (Int i = 0; i < 1000; ++i) shuffled[i] = i * 7919 % 1000;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    // Keys at both ends of the Int range check that Compare orders them correctly.
    std::vector<Int> extremes = {INT_MAX, INT_MIN, 0, -1, 1, INT_MAX - 1, INT_MIN + 1};
    for (const std::vector<Int>& keys : {ascending, descending, shuffled, extremes}) {
        SCOPED_TRACE(keys.size());
        Global<IntMap<Item*>*> map = new IntMap<Item*>();
        for (Int k : keys) {
            EXPECT_TRUE(map->Set(k, new Item(k)));
            // Validating after each insert catches a rebalance that leaves the rules broken at any
            // intermediate size, not just at the end.
            ExpectValidTree(*map.get());
        }
        std::vector<Int> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Keys(map), sorted);
        EXPECT_EQ(map->Count(), static_cast<Int>(keys.size()));
        for (Int k : keys) EXPECT_EQ(map->Get(k)->n, k);
    }
}

TEST(Maps, SetOfAnExistingKeyReplacesTheValueOnly) {
    Global<IntMap<Item*>*> map = new IntMap<Item*>();
    for (Int k = 1; k <= 7; ++k) map->Set(k, new Item(k));
    // Records each key with its parent's key in iteration order. 0 marks the root, which is
    // unambiguous because the keys here are 1..7.
    auto shape = [&] {
        std::vector<std::pair<Int, Int>> out;  // key and parent key, in order
        for (auto* node : *map.get()) out.push_back({node->key, node->parent ? node->parent->key : 0});
        return out;
    };
    auto before = shape();
    Item* replacement = new Item(40);
    // Set of an existing key returns false and swaps only the value; the shape comparison two
    // lines down shows no node moved.
    EXPECT_FALSE(map->Set(4, replacement));
    EXPECT_EQ(map->Get(4), replacement);
    EXPECT_EQ(shape(), before);
    EXPECT_FALSE(map->Add(5, replacement));  // Add keeps the old value
    EXPECT_EQ(map->Get(5)->n, 5);
    EXPECT_EQ(map->Get(99), nullptr);
    EXPECT_FALSE(map->Contains(99));
    EXPECT_TRUE(map->Contains(7));
}

TEST(Maps, StringKeysInCodeUnitOrder) {
    Global<StringMap<Item*>*> map = new StringMap<Item*>();
    // The expected order compares UTF-16 code units: "" first, then 'A' (0x41) and 'B' (0x42),
    // then 'a' (0x61) before "ab" (prefix first), then 'b' (0x62), then U+00E9 last.
    const char16_t* keys[] = {u"a", u"B", u"", u"ab", u"\u00e9", u"A", u"b"};
    for (const char16_t* k : keys) map->Set(String(k), new Item(0));
    std::vector<std::u16string> order;
    auto* e = map->Keys()->ObjectEnumerator();
    while (e->HasNext()) {
        String k = e->NextObject();
        order.emplace_back(k.Data(), static_cast<std::size_t>(k.Length()));
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"", u"A", u"B", u"a", u"ab", u"b", u"\u00e9"}));
    EXPECT_NE(map->Get(String("ab")), nullptr);
    // Lookup is case-sensitive: "AB" is not "ab".
    EXPECT_EQ(map->Get(String("AB")), nullptr);
    Int values = 0;
    auto* v = map->Values()->ObjectEnumerator();
    while (v->HasNext()) values += v->NextObject() != nullptr;
    EXPECT_EQ(values, 7);
    ExpectValidTree(*map.get());
}

// ---- Stack and boxes ----------------------------------------------------------

TEST(Stacks, GrowByTwiceThePlusTen) {
    Global<Stack<Item*>*> stack = new Stack<Item*>();
    EXPECT_EQ(stack->Capacity(), 0);
    std::vector<Int> capacities;
    // Capacity grows to twice the old one plus ten. The first push goes 0 to 10, the 11th goes 10
    // to 30, and the 31st goes 30 to 70.
    for (Int i = 0; i < 31; ++i) {
        stack->Push(new Item(i));
        if (capacities.empty() || capacities.back() != stack->Capacity()) capacities.push_back(stack->Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<Int>{10, 30, 70}));
    EXPECT_EQ(stack->Length(), 31);
    EXPECT_EQ(stack->Top()->n, 30);
    EXPECT_EQ(stack->Pop()->n, 30);
    EXPECT_EQ(stack->Pop()->n, 29);
    EXPECT_EQ(stack->Length(), 29);
    // Get indexes from the bottom of the stack, so index 0 is the first item pushed.
    EXPECT_EQ(stack->Get(0)->n, 0);
}

TEST(Stacks, PushAllKeepsArrayOrder) {
    Global<Stack<Int>*> stack = new Stack<Int>();
    Array<Int> values = {1, 2, 3, 4, 5};
    // Pushes values[1] and values[2] (2 and 3). The next call, given only a start, pushes from
    // index 3 to the end (4 and 5). Popping then returns them reversed.
    stack->PushAll(values, 1, 2);
    stack->PushAll(values, 3);
    std::vector<Int> popped;
    while (stack->Length() > 0) popped.push_back(stack->Pop());
    EXPECT_EQ(popped, (std::vector<Int>{5, 4, 3, 2}));
}

TEST(Boxes, HoldTheirValues) {
    EXPECT_EQ((new IntObject(-4))->ToInt(), -4);
    struct Case {
        Float value;
        Int truncated;
    };
    // ToInt truncates toward zero: -2.7 gives -2, and -0.5 gives 0.
    for (Case c : {Case{2.7f, 2}, Case{-2.7f, -2}, Case{-0.5f, 0}}) {
        FloatObject* box = new FloatObject(c.value);
        EXPECT_EQ(box->ToFloat(), c.value);
        EXPECT_EQ(box->ToInt(), c.truncated);
    }
    String text("boxed");
    StringObject* box = new StringObject(text);
    // The box hands back the very block it was given, not a copy of the text.
    EXPECT_EQ(box->ToString().Block(), text.Block());
}

}  // namespace
