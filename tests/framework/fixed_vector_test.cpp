#include "framework/fixed_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Entries are pointers to named items; a list is written as their names,
// with '.' for a null entry.
struct Item {
    char name;
};

Item* item(char name)
{
    static Item items[26];
    Item* it = &items[name - 'A'];
    it->name = name;
    return it;
}

template <size_t N>
std::string content(const ke::FixedVector<Item*, N>& v)
{
    std::string text;
    for (size_t i = 0; i < v.size(); ++i)
        text += v.at(i) ? v.at(i)->name : '.';
    return text;
}

template <size_t N>
void fill(ke::FixedVector<Item*, N>& v, const char* names)
{
    for (const char* p = names; *p; ++p)
        v.pushBack(item(*p));
}

// What a visit does: 'e' erases the target, 'a' erases every entry equal
// to it, 'p' appends it, 'w' runs a nested walk (its visits written in
// parentheses), 's' writes the list as it stands in brackets.
struct Step {
    char visiting;
    char op;
    char target;
};

struct WalkCase {
    const char* title;
    const char* initial;
    std::vector<Step> steps;
    const char* visited;
    const char* after;
};

template <size_t N>
void walk(ke::FixedVector<Item*, N>& v, const std::vector<Step>& steps, std::vector<bool>& done, std::string& log,
          bool nested)
{
    for (Item* entry : typename ke::FixedVector<Item*, N>::Iteration(v)) {
        log += entry->name;
        if (nested)
            continue;
        for (size_t s = 0; s < steps.size(); ++s) {
            const Step& step = steps[s];
            if (done[s] || step.visiting != entry->name)
                continue;
            done[s] = true;
            switch (step.op) {
            case 'e':
                v.erase(item(step.target));
                break;
            case 'a':
                v.eraseAll(item(step.target));
                break;
            case 'p':
                v.pushBack(item(step.target));
                break;
            case 'w':
                log += '(';
                walk(v, steps, done, log, true);
                log += ')';
                break;
            case 's':
                log += "[" + content(v) + "]";
                break;
            }
        }
    }
}

template <size_t N>
void runWalkCase(const WalkCase& c)
{
    ke::FixedVector<Item*, N> v;
    fill(v, c.initial);
    std::vector<bool> done(c.steps.size(), false);
    std::string log;
    walk(v, c.steps, done, log, false);
    EXPECT_EQ(c.visited, log);
    EXPECT_EQ(c.after, content(v));
    EXPECT_FALSE(v.iterating());
}

const std::vector<WalkCase>& walkCases()
{
    static const std::vector<WalkCase> cases = {
        {"removing a later entry nulls it and the walk skips it", "ABC", {{'A', 'e', 'B'}, {'C', 's', 0}}, "AC[A.C]",
         "AC"},
        {"an entry that removes itself is not visited again", "ABC", {{'A', 'e', 'A'}}, "ABC", "CB"},
        {"removing the last entry shortens the list", "ABC", {{'B', 'e', 'C'}, {'B', 's', 0}}, "AB[AB]", "AB"},
        {"removing the last entry trims the nulls before it", "ABCD",
         {{'A', 'e', 'C'}, {'A', 's', 0}, {'A', 'e', 'D'}, {'A', 's', 0}}, "A[AB.D][AB]B", "AB"},
        {"removing B and then C leaves A", "ABC", {{'B', 'e', 'B'}, {'B', 'e', 'C'}, {'B', 's', 0}}, "AB[A]", "A"},
        {"removing both entries ends the walk", "AB", {{'A', 'e', 'A'}, {'A', 'e', 'B'}, {'A', 's', 0}}, "A[]", ""},
        {"an entry appended at the last visit is visited next", "ABC", {{'C', 'p', 'D'}}, "ABCD", "ABCD"},
        {"an entry appended at the first visit is visited", "AB", {{'A', 'p', 'C'}, {'A', 'p', 'D'}}, "ABCD", "ABCD"},
        {"a nested walk skips nulls and leaves them for the outer walk", "ABC",
         {{'A', 'e', 'B'}, {'A', 'w', 0}, {'A', 's', 0}}, "A(AC)[A.C]C", "AC"},
        {"removing every equal entry during a walk", "ABAC", {{'B', 'a', 'A'}, {'B', 's', 0}}, "AB[.B.C]C", "CB"},
        {"removing an absent entry changes nothing", "AB", {{'A', 'e', 'Z'}}, "AB", "AB"},
    };
    return cases;
}

TEST(FixedVector, WalkProtocol)
{
    for (const WalkCase& c : walkCases()) {
        SCOPED_TRACE(c.title);
        {
            SCOPED_TRACE("N = 1");
            runWalkCase<1>(c);
        }
        {
            SCOPED_TRACE("N = 2");
            runWalkCase<2>(c);
        }
        {
            SCOPED_TRACE("N = 4");
            runWalkCase<4>(c);
        }
    }
}

// Removals outside a walk: the last entry takes the freed place.
struct EditCase {
    const char* title;
    const char* initial;
    char op; // 'i' eraseAt(index), 'e' erase, 'a' eraseAll, 'p' popBack
    char target;
    size_t index;
    bool answer; // of erase
    const char* after;
};

template <size_t N>
void runEditCase(const EditCase& c)
{
    ke::FixedVector<Item*, N> v;
    fill(v, c.initial);
    switch (c.op) {
    case 'i':
        v.eraseAt(c.index);
        break;
    case 'e':
        EXPECT_EQ(c.answer, v.erase(item(c.target)));
        break;
    case 'a':
        v.eraseAll(item(c.target));
        break;
    case 'p':
        v.popBack();
        break;
    }
    EXPECT_EQ(c.after, content(v));
    EXPECT_EQ(v.size(), v.liveCount());
}

TEST(FixedVector, RemovalOutsideAWalkMovesTheLastEntry)
{
    const EditCase cases[] = {
        {"entry 0 of three", "ABC", 'i', 0, 0, false, "CB"},
        {"the last entry", "ABC", 'i', 0, 2, false, "AB"},
        {"entry 1 with an overflowing fifth", "ABCDE", 'i', 0, 1, false, "AECD"},
        {"the inline entry of two", "AB", 'i', 0, 0, false, "B"},
        {"popBack takes the overflow entry first", "ABCDE", 'p', 0, 0, false, "ABCD"},
        {"erase removes only the first match", "ABA", 'e', 'A', 0, true, "AB"},
        {"erase of an absent value", "AB", 'e', 'Z', 0, false, "AB"},
        {"eraseAll removes every match", "ABA", 'a', 'A', 0, false, "B"},
        {"eraseAll of the only entries", "AAA", 'a', 'A', 0, false, ""},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.title);
        runEditCase<1>(c);
        runEditCase<4>(c);
    }
}

TEST(FixedVector, AppendInlineRefusesAFullInlinePart)
{
    ke::FixedVector<Item*, 2> v;
    v.appendInline(item('A'));
    v.appendInline(item('B'));
    try {
        v.appendInline(item('C'));
        FAIL() << "no exception";
    } catch (const ke::FixedVector<Item*, 2>::OutOfSpace& e) {
        EXPECT_STREQ("A ke::FixedVector has run out of space", e.what());
        ke::FixedVector<Item*, 2>::OutOfSpace copy(e);
        EXPECT_STREQ(e.what(), copy.what());
    }
    EXPECT_EQ("AB", content(v));
    // pushBack still spills into the heap part.
    v.pushBack(item('C'));
    EXPECT_EQ("ABC", content(v));
    EXPECT_TRUE((std::is_base_of<std::runtime_error, ke::FixedVector<Item*, 2>::OutOfSpace>::value));
}

TEST(FixedVector, LiveCountDuringAWalk)
{
    ke::FixedVector<Item*, 4> v;
    fill(v, "ABC");
    {
        ke::FixedVector<Item*, 4>::Iteration walk(v);
        v.eraseAt(1);
        EXPECT_EQ(3u, v.size());
        EXPECT_EQ(2u, v.liveCount());
        EXPECT_TRUE(v.isNull(1));
        EXPECT_FALSE(v.backIsNull());
    }
    EXPECT_EQ("AC", content(v));
}

TEST(FixedVector, AVisitThatThrowsStillEndsTheWalk)
{
    ke::FixedVector<Item*, 4> v;
    fill(v, "ABC");
    try {
        for (Item* entry : ke::FixedVector<Item*, 4>::Iteration(v)) {
            v.erase(item('B'));
            if (entry->name == 'A')
                throw std::runtime_error("visit failed");
        }
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(v.iterating());
    EXPECT_EQ("AC", content(v));
}

TEST(FixedVector, ReverseWalk)
{
    ke::FixedVector<Item*, 2> v;
    fill(v, "ABCD");
    std::string log;
    for (ke::FixedVector<Item*, 2>::ReverseIteration walk(v); !walk.done(); walk.next()) {
        char name = walk.current()->name;
        log += name;
        if (name == 'D')
            v.eraseAt(v.lastIndex()); // trims the list under the walk
        if (name == 'C')
            v.erase(item('B'));
    }
    EXPECT_EQ("DCA", log);
    EXPECT_EQ("AC", content(v));
}

TEST(FixedVector, CompactClearAndReleaseHeap)
{
    ke::FixedVector<Item*, 2> v;
    fill(v, "ABCDE");
    v.beginIteration();
    v.eraseAt(0);
    v.eraseAt(2);
    EXPECT_EQ(3u, v.compact());
    EXPECT_EQ("EBD", content(v));
    v.endIteration();
    v.clear();
    EXPECT_TRUE(v.empty());
    fill(v, "ABC");
    EXPECT_EQ("ABC", content(v));
    v.releaseHeap();
    EXPECT_EQ(0u, v.size());
}

} // namespace
