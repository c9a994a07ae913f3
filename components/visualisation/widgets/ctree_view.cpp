/*
 * Shows a tree of labels as rows that can be expanded, collapsed, selected and scrolled. Labels
 * keep their own positions, so these operations shift the nodes concerned, and redraw then paints
 * the expanded rows whose top lies inside the view. click and the scroll calls leave the tree's
 * redraw to the caller, while expandLabel and collapseLabel do it themselves. The scroll buttons
 * exist only after a redraw that found scrolling necessary, so hits on them depend on that redraw.
 */
#include "components/visualisation/widgets/ctree_view.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/widgets/cbutton.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/ctree_view_node.h"

namespace {

constexpr int rowHeight = 14;
constexpr int hitRowHeight = 15;
constexpr int markerWidth = 12;
constexpr unsigned scrollButtonType = 3;

// Compares label addresses, not texts, so equal texts stay distinct; collapsed branches are
// searched too.
CTreeViewNode* findBelow(CTreeViewNode* node, const Clabel* label)
{
    if (node->getLabel() == label)
        return node;
    for (size_t i = 0; i < node->getChildCount(); ++i) {
        if (CTreeViewNode* found = findBelow(node->getChild(i), label))
            return found;
    }
    return nullptr;
}

// Every node in pre-order, collapsed ones included.
void forEachNode(CTreeViewNode* node, const std::function<void(CTreeViewNode*)>& visit)
{
    visit(node);
    for (size_t i = 0; i < node->getChildCount(); ++i)
        forEachNode(node->getChild(i), visit);
}

// A row answers 15 pixels, one more than rowHeight: a label at 28 takes py 28 to 42. Where two
// rows overlap, the first in pre-order wins. Children of a collapsed node still have positions but
// are not shown, so they are left out.
CTreeViewNode* rowHit(CTreeViewNode* node, int py)
{
    const int top = node->getLabel()->getY();
    if (top <= py && py < top + hitRowHeight)
        return node;
    if (!node->isExpanded())
        return nullptr;
    for (size_t i = 0; i < node->getChildCount(); ++i) {
        if (CTreeViewNode* hit = rowHit(node->getChild(i), py))
            return hit;
    }
    return nullptr;
}

} // namespace

CTreeView::CTreeView(VisRenderRegion* region, const char* rootText, int x, int y, int width, int height)
    : Cui(region, x, y, width, height), root_(new CTreeViewNode(region, x, y, nullptr, rootText))
{
}

CTreeView::~CTreeView() = default;

Clabel* CTreeView::createChildLabel(Clabel* parent, const char* text)
{
    CTreeViewNode* node = parent == nullptr || !root_ ? nullptr : findBelow(root_.get(), parent);
    if (node == nullptr) {
        std::fprintf(stderr,
                     "Error: In CTreeView::createChildLabel(). Parent label not found. Could not create child label "
                     "'%s' in the treeView!\n",
                     text);
        return nullptr;
    }
    ++nodeCount_;
    return node->addChild(region_, x_, y_, text)->getLabel();
}

Clabel* CTreeView::getRootLabel() const { return root_ ? root_->getLabel() : nullptr; }

// Null means the root here, so expandLabel(nullptr) opens the root; createChildLabel refuses a
// null parent instead.
CTreeViewNode* CTreeView::findNode(const Clabel* label) const
{
    if (!root_)
        return nullptr;
    if (label == nullptr)
        return root_.get();
    return findBelow(root_.get(), label);
}

int CTreeView::rowsFromTop() const { return root_->shownRows_ - std::abs(root_->row_) + 1; }

bool CTreeView::rootAboveTop() const { return root_->getLabel()->getY() < y_; }

// With height_ 140, shownRows_ 12 and row_ -3, rowsFromTop is 10 and 140 >= 140 still allows a
// step; at row_ -4 it is 9, and 126 stops it.
bool CTreeView::roomTowardsEnd() const { return rowsFromTop() * rowHeight >= height_; }

// The second test keeps the buttons when a collapse makes the rows fit while the root is still
// scrolled out, so that it can be brought back.
bool CTreeView::needsScrolling() const { return height_ < root_->shownRows_ * rowHeight || rootAboveTop(); }

void CTreeView::scrollOneRow(bool towardsTop)
{
    if (towardsTop ? !rootAboveTop() : !roomTowardsEnd())
        return;
    const int rows = towardsTop ? 1 : -1;
    // Collapsed nodes move as well, which keeps them in step for a later expand.
    forEachNode(root_.get(), [rows](CTreeViewNode* node) { node->moveRows(rows); });
}

bool CTreeView::pressScrollButton(int px, int py)
{
    if (upButtonHit(px, py)) {
        upButton_->setState(true);
        scrollOneRow(true);
        return true;
    }
    if (downButtonHit(px, py)) {
        downButton_->setState(true);
        scrollOneRow(false);
        return true;
    }
    return false;
}

// A redraw between press and release may have removed the buttons, so each is tested.
void CTreeView::releaseScrollButtons()
{
    if (upButton_)
        upButton_->setState(false);
    if (downButton_)
        downButton_->setState(false);
}

bool CTreeView::upButtonHit(int px, int py) const { return upButton_ && upButton_->contains(px, py); }

bool CTreeView::downButtonHit(int px, int py) const { return downButton_ && downButton_->contains(px, py); }

// A null result leaves `selected` untouched; otherwise true means the row is selected, false that
// the click fell on the expand marker.
Clabel* CTreeView::click(int px, int py, bool& selected)
{
    if (px > width_ || py > height_ || py > nodeCount_ * hitRowHeight || upButtonHit(px, py) ||
        downButtonHit(px, py))
        return nullptr;
    CTreeViewNode* node = rowHit(root_.get(), py);
    if (node == nullptr)
        return nullptr;
    Clabel* label = node->getLabel();
    // With the label at x 20, px 21 to 32 toggles the node; on a node without children the same
    // spot selects it.
    if (node->getChildCount() > 0 && label->getX() < px && px <= label->getX() + markerWidth) {
        selected = false;
        if (node->isExpanded())
            collapse(node);
        else
            expand(node);
        return label;
    }
    selected = true;
    if (node->selected_)
        return label;
    if (selected_ != nullptr) {
        selected_->selected_ = false;
        selected_->getLabel()->setBackground(region_->mapRGB(0, 0, 0));
    }
    label->setBackground(region_->mapRGB(0, 10, 250));
    node->selected_ = true;
    selected_ = node;
    return label;
}

void CTreeView::expandLabel(Clabel* label)
{
    CTreeViewNode* node = findNode(label);
    if (node == nullptr)
        return;
    expand(node);
    redraw();
}

void CTreeView::collapseLabel(Clabel* label)
{
    CTreeViewNode* node = findNode(label);
    if (node == nullptr)
        return;
    collapse(node);
    redraw();
}

void CTreeView::expand(CTreeViewNode* node)
{
    if (node->children_.empty() || node->expanded_)
        return;
    changeShownRows(node, node->rowsBelowWhenExpanded());
    node->label_->setLabelChar(0, '-');
    node->expanded_ = true;
}

void CTreeView::collapse(CTreeViewNode* node)
{
    const int rows = node->rowsBelowWhenExpanded();
    // The last test keeps the node's own row count from falling below zero.
    if (node->children_.empty() || !node->expanded_ || node->shownRows_ < rows)
        return;
    changeShownRows(node, -rows);
    node->label_->setLabelChar(0, '+');
    node->expanded_ = false;
}

// Adds `rows`, negative for a collapse, to the counts of the node and its ancestors, then shifts
// what follows the node. Expanding one with 3 rows to show moves the later nodes by 3; earlier
// ones stay.
void CTreeView::changeShownRows(CTreeViewNode* node, int rows)
{
    for (CTreeViewNode* n = node; n != nullptr; n = n->parent_)
        n->shownRows_ += rows;
    if (node == root_.get())
        return;
    // The rows after the node in pre-order, its own children excepted.
    bool passed = false;
    std::function<void(CTreeViewNode*)> walk = [&](CTreeViewNode* x) {
        if (passed)
            x->moveRows(rows);
        // Returning here skips the node's own children; from then on `passed` makes the walk move
        // its later siblings and those of its ancestors, with all below them.
        if (x == node) {
            passed = true;
            return;
        }
        for (auto& child : x->children_)
            walk(child.get());
    };
    walk(root_.get());
}

void CTreeView::redraw()
{
    if (needsScrolling()) {
        // The hint shows from the first redraw that needs scrolling until the next.
        if (hint_) {
            hint_.reset();
        } else if (!upButton_ && !downButton_) {
            // Missing buttons mark the first such redraw, so this has to run before they are made
            // below.
            hint_.reset(new Clabel(region_, "GRAB TO SCROLL", 6, height_ / 2));
            hint_->setForeground(region_->mapRGB(200, 200, 200));
            hint_->setBackground(region_->mapRGB(200, 10, 10));
        }
        if (!upButton_)
            upButton_.reset(new Cbutton(region_, width_ - 30, 6, 20, 10, false, scrollButtonType));
        if (!downButton_)
            downButton_.reset(new Cbutton(region_, width_ - 30, height_ - 16, 20, 10, false, scrollButtonType));
        upButton_->redraw();
        downButton_->redraw();
    } else {
        // Dropping the buttons also lets the hint appear again when scrolling is next needed.
        upButton_.reset();
        downButton_.reset();
        hint_.reset();
    }
    std::function<void(CTreeViewNode*)> drawRows = [&](CTreeViewNode* node) {
        const int top = node->getLabel()->getY();
        if (top >= y_ && top < y_ + height_)
            node->getLabel()->redraw();
        if (!node->isExpanded())
            return;
        for (size_t i = 0; i < node->getChildCount(); ++i)
            drawRows(node->getChild(i));
    };
    drawRows(root_.get());
    // Drawn after the rows so that they do not cover it.
    if (hint_)
        hint_->redraw();
    drawn_ = true;
}
