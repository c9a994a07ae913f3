#include "components/visualisation/widgets/ctree_view_node.h"

#include <string>

#include "components/visualisation/widgets/clabel.h"

namespace {

constexpr int rowHeight = 14;
constexpr int indent = 18;

} // namespace

CTreeViewNode::CTreeViewNode(VisRenderRegion* region, int treeX, int treeY, CTreeViewNode* parent, const char* text)
    : row_(parent == nullptr ? 0 : parent->row_ + static_cast<int>(parent->children_.size()) + 1),
      depth_(parent == nullptr ? 0 : parent->depth_ + 1), parent_(parent)
{
    const std::string shown = std::string(". ") + text;
    label_.reset(new Clabel(region, shown.c_str(), treeX + indent * depth_, treeY));
    label_->setY(treeY + rowHeight * row_);
}

CTreeViewNode::~CTreeViewNode() = default;

void CTreeViewNode::setLabelChar(unsigned index, char c) { label_->setLabelChar(index, c); }

CTreeViewNode* CTreeViewNode::addChild(VisRenderRegion* region, int treeX, int treeY, const char* text)
{
    std::unique_ptr<CTreeViewNode> child(new CTreeViewNode(region, treeX, treeY, this, text));
    if (children_.empty() && label_->getLength() > 0)
        label_->setLabelChar(0, '+');
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<CTreeViewNode> CTreeViewNode::removeChild(size_t index)
{
    if (index >= children_.size())
        return nullptr;
    std::unique_ptr<CTreeViewNode> child = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    if (children_.empty())
        label_->setLabelChar(0, '.');
    return child;
}

void CTreeViewNode::moveRows(int rows)
{
    row_ += rows;
    label_->setY(label_->getY() + rowHeight * rows);
}

int CTreeViewNode::rowsBelowWhenExpanded() const
{
    int rows = static_cast<int>(children_.size());
    for (const auto& child : children_)
        rows += child->shownRows_;
    return rows;
}
