#ifndef VELMORA_FRAMEWORK_TEXT_CALL_TREE_H
#define VELMORA_FRAMEWORK_TEXT_CALL_TREE_H

// One nested call expression, such as 'a(b, c(d))', read into a tree of
// named nodes.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace ke {

struct CallTreeNode {
    CallTreeNode() = default;
    CallTreeNode(const CallTreeNode&) = delete;
    CallTreeNode& operator=(const CallTreeNode&) = delete;
    // Frees the subtree without recursion, so deep nesting cannot exhaust
    // the stack.
    ~CallTreeNode();

    CallTreeNode* parent = nullptr;  // null for the root
    // Index just after the '(' that opened the node (0 for the root, npos
    // when that '(' is the last character).
    std::size_t begin = 0;
    // Index of the ')' or ',' that ended the node; npos while open and for
    // a completed root.
    std::size_t end = std::string::npos;
    std::string name;  // trimmed
    std::vector<std::unique_ptr<CallTreeNode>> children;
};

struct CallTreeResult {
    // The whole tree, owned by the caller whether it was accepted or not.
    std::unique_ptr<CallTreeNode> tree;
    // The node reached and the first position not accepted (npos: all).
    CallTreeNode* node = nullptr;
    std::size_t pos = std::string::npos;
};

// The tree is accepted when `node` has no parent and `pos` is npos.
CallTreeResult parseCallTree(const std::string& text);

std::ostream& printCallTreeNode(std::ostream& os, const CallTreeNode& node);

}  // namespace ke

#endif
