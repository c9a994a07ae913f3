#pragma once

#include <memory>
#include <vector>

class Clabel;
class VisRenderRegion;

// One row of a tree view: its label (marker, a space, the text), its place
// and its children in creation order.
class CTreeViewNode {
public:
    // Row 0 for the root, else parent row + the parent's children + 1, as if
    // every node were collapsed; the label stands at x = treeX + 18 x depth,
    // y = treeY + 14 x row, and draws once when made (at treeY).
    CTreeViewNode(VisRenderRegion* region, int treeX, int treeY, CTreeViewNode* parent, const char* text);
    ~CTreeViewNode();

    Clabel* getLabel() const { return label_.get(); }
    int getShownRows() const { return shownRows_; }
    int getDepth() const { return depth_; }
    int getRow() const { return row_; }
    size_t getChildCount() const { return children_.size(); }
    CTreeViewNode* getChild(size_t index) const { return children_[index].get(); }
    CTreeViewNode* getParent() const { return parent_; }
    bool isExpanded() const { return expanded_; }
    bool isSelected() const { return selected_; }

    // Ignored at or beyond the label's length.
    void setLabelChar(unsigned index, char c);
    // A new last child; the first one turns the marker to '+'.
    CTreeViewNode* addChild(VisRenderRegion* region, int treeX, int treeY, const char* text);
    // Takes the child out of the list and hands it over; rows and counts stay.
    // The marker goes back to '.' when no child remains.
    std::unique_ptr<CTreeViewNode> removeChild(size_t index);

private:
    friend class CTreeView;

    // Moves the row by `rows` and the label by 14 pixels per row.
    void moveRows(int rows);
    // The children plus the rows they show: what expanding adds.
    int rowsBelowWhenExpanded() const;

    int row_;
    std::unique_ptr<Clabel> label_;
    bool expanded_ = false;
    bool selected_ = false;
    int depth_;
    CTreeViewNode* parent_;
    std::vector<std::unique_ptr<CTreeViewNode>> children_;
    int shownRows_ = 0;
};
