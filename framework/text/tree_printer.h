#ifndef VELMORA_FRAMEWORK_TEXT_TREE_PRINTER_H
#define VELMORA_FRAMEWORK_TEXT_TREE_PRINTER_H

// Draws a tree of any node type with ASCII connectors: the root at the
// bottom, each generation above its parent, children side by side.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ke {

// A child of a node as the children function answers it: null when the node
// has none at that index; `last` marks the last child.
struct TreeChild {
    const void* node = nullptr;
    bool last = true;
};

class TreePrinter {
public:
    using LabelFunction = std::function<std::string(const void* node)>;
    using ChildrenFunction = std::function<TreeChild(const void* node, int index)>;

    // Row `row`, creating the rows up to it (filled with spaces to the
    // length of the last row) when needed.
    std::string& line(std::size_t row);

    // Draws the subtree of `node` with its label on `row` from `column`;
    // returns the column just after its rightmost character.
    std::size_t drawNode(const void* node, std::size_t row, std::size_t column);

    std::vector<std::string> lines;  // row 0 holds the root's label
    int spacing = 0;                 // extra gap between sibling subtrees
    LabelFunction label;
    ChildrenFunction children;
};

void printTree(TreePrinter& printer, std::ostream& os, std::size_t column,
               TreePrinter::LabelFunction label, TreePrinter::ChildrenFunction children,
               const void* root, int spacing);
void printTree(std::ostream& os, std::size_t column, TreePrinter::LabelFunction label,
               TreePrinter::ChildrenFunction children, const void* root, int spacing);

}  // namespace ke

#endif
