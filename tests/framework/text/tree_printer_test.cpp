#include "framework/text/tree_printer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Node {
    std::string name;
    std::vector<Node> kids;
};

std::string draw(const Node& root, std::size_t column, int spacing) {
    std::ostringstream os;
    ke::printTree(
        os, column, [](const void* n) { return static_cast<const Node*>(n)->name; },
        [](const void* n, int i) {
            const Node* node = static_cast<const Node*>(n);
            ke::TreeChild child;
            if (static_cast<std::size_t>(i) < node->kids.size()) {
                child.node = &node->kids[i];
                child.last = static_cast<std::size_t>(i) + 1 == node->kids.size();
            }
            return child;
        },
        &root, spacing);
    return os.str();
}

TEST(PrintTree, DrawsGenerationsAboveTheirParents) {
    struct Case {
        Node root;
        std::size_t column;
        int spacing;
        std::string drawing;
    };
    const std::vector<Case> cases = {
        {{"R", {}}, 3, 2, "   R\n"},
        {{"R", {{"A", {}}, {"B", {}}}}, 0, 2, "A   B\n|   |\n+---+\nR\n"},
        {{"R", {{"A", {}}, {"B", {}}}}, 0, 0, "A B\n| |\n+-+\nR\n"},
        {{"root", {{"x", {}}}}, 1, 2, " x\n |\n +\n root\n"},
        // A subtree wider than its parent pushes the parent's next sibling right;
    // drawing Q pads the rows above it to Q's column.
        {{"R", {{"P", {{"aaa", {}}, {"b", {}}}}, {"Q", {}}}}, 0, 1,
         "aaa  b  \n|    |  \n+----+  \nP       Q\n|       |\n+-------+\nR\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(draw(c.root, c.column, c.spacing), c.drawing);
}

TEST(TreePrinter, LineCreatesRowsPaddedToTheLastRow) {
    ke::TreePrinter printer;
    EXPECT_EQ(printer.line(0), "");
    printer.line(0) = "abc";
    EXPECT_EQ(printer.line(2), "   ");
    EXPECT_EQ(printer.lines.size(), 3u);
}

TEST(TreePrinter, AnUnmarkedEndOfChildrenStopsTheList) {
    const Node root{"R", {{"A", {}}}};
    std::ostringstream os;
    ke::printTree(
        os, 0, [](const void* n) { return static_cast<const Node*>(n)->name; },
        [](const void* n, int i) {
            const Node* node = static_cast<const Node*>(n);
            ke::TreeChild child;
            child.last = false;  // never marks the last child
            if (static_cast<std::size_t>(i) < node->kids.size()) child.node = &node->kids[i];
            return child;
        },
        &root, 1);
    EXPECT_EQ(os.str(), "A\n|  \n+--\nR\n");
}

}  // namespace
