#include "framework/text/call_tree.h"

#include <ostream>

#include "framework/text/char_classes.h"
#include "framework/text/string_functions.h"

namespace ke {

using textchars::isBlank;

namespace {

const std::size_t npos = std::string::npos;

std::size_t firstNonBlank(const std::string& text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (!isBlank(text[i])) return i;
    return npos;
}

std::string trimmed(std::string piece) {
    trim(piece);
    return piece;
}

CallTreeNode* addChild(CallTreeNode* parent, std::size_t begin) {
    parent->children.push_back(std::make_unique<CallTreeNode>());
    CallTreeNode* child = parent->children.back().get();
    child->parent = parent;
    child->begin = begin;
    return child;
}

}  // namespace

CallTreeNode::~CallTreeNode() {
    std::vector<std::unique_ptr<CallTreeNode>> pending;
    pending.swap(children);
    while (!pending.empty()) {
        std::unique_ptr<CallTreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children) pending.push_back(std::move(child));
        node->children.clear();
    }
}

CallTreeResult parseCallTree(const std::string& text) {
    CallTreeResult result;
    if (firstNonBlank(text, 0, text.size()) == npos) return result;

    std::vector<std::string> pieces;
    splitString(text, ",()", false, pieces, false);

    result.tree = std::make_unique<CallTreeNode>();
    CallTreeNode* const root = result.tree.get();
    CallTreeNode* current = root;
    bool justClosed = false;
    const auto finish = [&result](CallTreeNode* node, std::size_t pos) {
        result.node = node;
        result.pos = pos;
        return std::move(result);
    };

    std::size_t from = 0;
    for (const std::string& piece : pieces) {
        const std::size_t a = from + piece.size();
        const std::size_t nextBegin = a + 1 == text.size() ? npos : a + 1;
        if (a >= text.size()) {
            current->end = npos;
            current->name = trimmed(piece);
            return finish(current, npos);
        }
        const char c = text[a];
        if (c == '(') {
            // A '(' right after a ')' would rename the node just closed away;
            // refuse it and point at the '('.
            if (justClosed) {
                const std::size_t stray = firstNonBlank(text, from, a);
                return finish(current, stray != npos ? stray : a);
            }
            current->name = trimmed(piece);
            current = addChild(current, nextBegin);
            justClosed = false;
        } else if (c == ')') {
            if (!justClosed) {
                current->name = trimmed(piece);
            } else {
                const std::size_t stray = firstNonBlank(text, from, a);
                if (stray != npos) return finish(current, stray);
            }
            if (!current->parent) return finish(root, a);  // a ')' with nothing open
            current->end = a;
            current = current->parent;
            if (current == root) {
                root->end = npos;
                return finish(root, firstNonBlank(text, a + 1, text.size()));
            }
            justClosed = true;
        } else {  // ','
            if (!justClosed) {
                current->name = trimmed(piece);
            } else if (firstNonBlank(text, from, a) != npos) {
                return finish(current, from);
            }
            current->end = a;
            if (!current->parent) return finish(root, a);
            current = addChild(current->parent, nextBegin);
            justClosed = false;
        }
        from = a + 1;
    }
    // splitString always yields a last piece that reaches the end.
    return finish(current, npos);
}

std::ostream& printCallTreeNode(std::ostream& os, const CallTreeNode& node) {
    os << node.name;
    if (node.children.empty()) return os;
    os << "(";
    const char* separator = "";
    for (const auto& child : node.children) {
        os << separator;
        printCallTreeNode(os, *child);
        separator = ", ";
    }
    return os << ")";
}

}  // namespace ke
