#include "framework/text/call_expression.h"
#include "framework/text/call_tree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::size_t npos = std::string::npos;

std::string pointed(const std::string& message, const std::string& text, std::size_t at) {
    return message + text + "\n" + std::string(message.size() + at, ' ') + "^--- HERE\n";
}

std::string printed(const std::vector<ke::CallExpression>& expressions) {
    std::ostringstream os;
    for (const ke::CallExpression& e : expressions) {
        ke::printCallExpression(os, e);
        os << ";";
    }
    return os.str();
}

struct Case {
    std::string text;
    bool ok;
    std::size_t pos;
    std::string expressions;  // printed, each followed by ';'
    std::string messages;
};

TEST(ParseCallExpression, ReadsExpressionsOrPointsAtTheFault) {
    const std::vector<Case> cases = {
        {"", true, npos, "", ""},
        {" \t\n", true, npos, "", ""},
        {"f(a, b), g(c)", true, npos, "f(a, b);g(c);", ""},
        {"f( g(1, 2) , 3 )", true, npos, "f(g(1, 2), 3);", ""},
        {"f()", true, npos, "f();", ""},
        {"f(,,)", true, npos, "f(, , );", ""},
        {"my cluster (a b)  ", true, npos, "my cluster(a b);", ""},
        {"f", false, npos, "", pointed("Expected to find '(' : ", "f", 1)},
        {"(x)", false, 0, "", pointed("Expected to find name : ", "(x)", 0)},
        {"  (x)", false, 2, "", pointed("Expected to find name : ", "  (x)", 2)},
        {"f(a", false, npos, "", pointed("Expected ')': ", "f(a", 3)},
        {"f(a) g(b)", false, 5, "f(a);", pointed("Expected ',': ", "f(a) g(b)", 5)},
        {"f(a),", false, npos, "f(a);", pointed("Expected more after ',': ", "f(a),", 5)},
        {"f(a), g(b", false, npos, "f(a);", pointed("Expected ')': ", "f(a), g(b", 9)},
        {"f((a)", false, npos, "", pointed("Expected ')': ", "f((a)", 5)},
        {"f(a), (b)", false, 6, "f(a);", pointed("Expected to find name : ", "f(a), (b)", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::vector<ke::CallExpression> expressions;
        std::ostringstream err;
        ke::ParseResult r = ke::parseCallExpression(c.text, expressions, &err, 0, npos);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.pos, c.pos);
        EXPECT_EQ(printed(expressions), c.expressions);
        EXPECT_EQ(err.str(), c.messages);

        std::vector<ke::CallExpression> quiet;
        r = ke::parseCallExpression(c.text, quiet, nullptr, 0, npos);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.pos, c.pos);
        EXPECT_EQ(printed(quiet), c.expressions);
    }
}

TEST(ParseCallExpression, SpansIndexTheSourceText) {
    const std::string text = "f(a, bb), g(c)";
    std::vector<ke::CallExpression> expressions;
    ASSERT_TRUE(ke::parseCallExpression(text, expressions, nullptr).ok);
    ASSERT_EQ(expressions.size(), 2u);
    const ke::CallExpression& f = expressions[0];
    EXPECT_EQ(f.name.begin, 0u);
    EXPECT_EQ(f.name.end, 1u);
    ASSERT_EQ(f.args.size(), 2u);
    EXPECT_EQ(f.args[1].text, "bb");
    EXPECT_EQ(f.args[1].begin, 5u);
    EXPECT_EQ(f.args[1].end, 7u);
    EXPECT_EQ(expressions[1].name.begin, 10u);
    EXPECT_EQ(expressions[1].args[0].begin, 12u);
}

TEST(ParseCallExpression, EchoesOnlyTheSpanFromStart) {
    const std::string text = "mtdomains=f(a) x";
    std::vector<ke::CallExpression> expressions;
    std::ostringstream err;
    const ke::ParseResult r = ke::parseCallExpression(text, expressions, &err, 10, npos);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.pos, 15u);
    EXPECT_EQ(err.str(), pointed("Expected ',': ", "f(a) x", 5));
    // An end past the text counts as its size.
    expressions.clear();
    EXPECT_TRUE(ke::parseCallExpression(text, expressions, nullptr, 10, 14).ok);
    EXPECT_TRUE(ke::parseCallExpression("g(1)", expressions, nullptr, 0, 99).ok);
    EXPECT_EQ(ke::parseCallExpression("g(1)", expressions, nullptr, 0, 99).pos, 99u);
}

TEST(MakeTextSpan, ClampsTheEndAndRefusesABeginPastTheText) {
    const ke::TextSpan span = ke::makeTextSpan("abcdef", 2, 100);
    EXPECT_EQ(span.text, "cdef");
    EXPECT_EQ(span.begin, 2u);
    EXPECT_EQ(span.end, 6u);
    EXPECT_EQ(ke::makeTextSpan("abc", 3, npos).text, "");
    EXPECT_THROW(ke::makeTextSpan("abc", 4, npos), std::out_of_range);
}

struct TreeCase {
    std::string text;
    bool accepted;
    std::string reached;  // printCallTreeNode of the node reached ("" for none)
    std::size_t pos;
};

TEST(ParseCallTree, BuildsTheTreeOrPointsAtTheRest) {
    const std::vector<TreeCase> cases = {
        {"", false, "", npos},
        {"  ", false, "", npos},
        {"a", true, "a", npos},
        {"a(b, c(d))", true, "a(b, c(d))", npos},
        {" a ( b ) ", true, "a(b)", npos},
        {"a(b) x", false, "a(b)", 5},
        {"a, b", false, "a", 1},
        {"a(b", false, "b", npos},
        {"a(b(c) x)", false, "b(c)", 7},
        {"a(b(c) x, d)", false, "b(c)", 6},
        {"a)", false, "a", 1},
        {"a(b))", false, "a(b)", 4},
        {"a(b)(c)", false, "a(b)", 4},
        {"x(a(b)(c))", false, "a(b)", 6},
        {"x(a(b) y(c))", false, "a(b)", 7},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        const ke::CallTreeResult r = ke::parseCallTree(c.text);
        const bool accepted = r.node && !r.node->parent && r.pos == npos;
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(r.pos, c.pos);
        std::ostringstream os;
        if (r.node) ke::printCallTreeNode(os, *r.node);
        EXPECT_EQ(os.str(), c.reached);
        EXPECT_EQ(r.node == nullptr, r.tree == nullptr);
    }
}

TEST(ParseCallTree, RecordsWhereEachNodeBeginsAndEnds) {
    const std::string text = "a(b, c(d))";
    const ke::CallTreeResult r = ke::parseCallTree(text);
    ASSERT_TRUE(r.tree);
    const ke::CallTreeNode& root = *r.tree;
    EXPECT_EQ(root.name, "a");
    EXPECT_EQ(root.begin, 0u);
    EXPECT_EQ(root.end, npos);
    ASSERT_EQ(root.children.size(), 2u);
    const ke::CallTreeNode& b = *root.children[0];
    const ke::CallTreeNode& c = *root.children[1];
    EXPECT_EQ(b.parent, &root);
    EXPECT_EQ(b.begin, 2u);
    EXPECT_EQ(b.end, 3u);
    EXPECT_EQ(c.begin, 4u);
    EXPECT_EQ(c.end, 9u);
    ASSERT_EQ(c.children.size(), 1u);
    EXPECT_EQ(c.children[0]->name, "d");
    EXPECT_EQ(c.children[0]->begin, 7u);
    EXPECT_EQ(c.children[0]->end, 8u);

    const ke::CallTreeResult open = ke::parseCallTree("a(");
    ASSERT_TRUE(open.node);
    EXPECT_EQ(open.node->begin, npos);  // the '(' is the last character
    EXPECT_EQ(open.node->parent, open.tree.get());
}

TEST(ParseCallTree, DeepTreesAreFreedWithoutRecursion) {
    const std::string text = std::string(200000, '(') + "x";
    ke::CallTreeResult r = ke::parseCallTree(text);
    ASSERT_TRUE(r.node);
    EXPECT_EQ(r.node->name, "x");
    r.tree.reset();  // must not overflow the stack
}

}  // namespace
