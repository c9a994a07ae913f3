#include "framework/text/tree_printer.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace ke {

std::string& TreePrinter::line(std::size_t row) {
    while (lines.size() <= row) {
        const std::size_t width = lines.empty() ? 0 : lines.back().size();
        lines.emplace_back(width, ' ');
    }
    return lines[row];
}

std::size_t TreePrinter::drawNode(const void* node, std::size_t row, std::size_t column) {
    line(row);
    TreeChild child = children(node, 0);
    if (child.node) line(row + 2);
    for (std::size_t r = row; r < lines.size(); ++r) lines[r].resize(column, ' ');
    lines[row] += label(node);
    if (!child.node) return lines[row].size();

    const std::size_t gap = static_cast<std::size_t>(std::max(spacing, 0));
    for (int index = 0;;) {
        lines[row + 2] += '|';
        lines[row + 1] += '+';
        const std::size_t m = drawNode(child.node, row + 3, lines[row + 2].size() - 1);
        if (child.last) return std::max(m, lines[row].size());
        const std::size_t to = m + gap + 1;
        if (lines[row + 2].size() < to) lines[row + 2].resize(to, ' ');
        if (lines[row + 1].size() < to) lines[row + 1].resize(to, '-');
        child = children(node, ++index);
        // A list that ends without its last child marked ends here.
        if (!child.node) return std::max(m, lines[row].size());
    }
}

void printTree(TreePrinter& printer, std::ostream& os, std::size_t column,
               TreePrinter::LabelFunction label, TreePrinter::ChildrenFunction children,
               const void* root, int spacing) {
    printer.label = std::move(label);
    printer.children = std::move(children);
    printer.spacing = spacing;
    if (printer.lines.capacity() < 64) printer.lines.reserve(64);
    printer.drawNode(root, 0, column);
    for (std::size_t r = printer.lines.size(); r-- > 0;) os << printer.lines[r] << "\n";
    printer.label = nullptr;
    printer.children = nullptr;
}

void printTree(std::ostream& os, std::size_t column, TreePrinter::LabelFunction label,
               TreePrinter::ChildrenFunction children, const void* root, int spacing) {
    TreePrinter printer;
    printTree(printer, os, column, std::move(label), std::move(children), root, spacing);
}

}  // namespace ke
