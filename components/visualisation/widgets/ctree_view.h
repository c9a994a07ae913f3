#pragma once

#include <memory>

#include "components/visualisation/widgets/cui.h"

class Cbutton;
class Clabel;
class CTreeViewNode;

// An indented tree of labels: a click on a marker expands or collapses its
// node, a click on a label selects it, two small buttons scroll. Every row
// is a Clabel, so the tree draws only through its region; it never clears
// its rectangle (the caller does).
class CTreeView : public Cui {
public:
    CTreeView(VisRenderRegion* region, const char* rootText, int x, int y, int width, int height);
    ~CTreeView() override;

    // The new node's label, or null (with a line on standard error) when
    // no node has `parent` as its label.
    Clabel* createChildLabel(Clabel* parent, const char* text);
    Clabel* getRootLabel() const;
    CTreeViewNode* getRoot() const { return root_.get(); }
    // The node of a label (null: the root); null when unknown.
    CTreeViewNode* findNode(const Clabel* label) const;
    CTreeViewNode* getSelected() const { return selected_; }
    int getNodeCount() const { return nodeCount_; }

    // Rows from the top of the view to the end.
    int rowsFromTop() const;
    void scrollOneRow(bool towardsTop);
    // Presses the button under the point and scrolls by a row when there is
    // room; answers whether a button was hit.
    bool pressScrollButton(int x, int y);
    void releaseScrollButtons();
    bool upButtonHit(int x, int y) const;
    bool downButtonHit(int x, int y) const;
    Cbutton* getUpButton() const { return upButton_.get(); }
    Cbutton* getDownButton() const { return downButton_.get(); }
    Clabel* getHint() const { return hint_.get(); }

    // The label of the row hit, or null. On a marker `selected` is false and
    // the node toggles; on a label it is true and the node is selected.
    // Nothing is redrawn.
    Clabel* click(int x, int y, bool& selected);
    // Unknown labels change nothing; then the whole tree redraws.
    void expandLabel(Clabel* label);
    void collapseLabel(Clabel* label);

    void redraw() override;

private:
    void expand(CTreeViewNode* node);
    void collapse(CTreeViewNode* node);
    // Adds `rows` to the shown rows of the node and its ancestors, and moves
    // every row after it in pre-order.
    void changeShownRows(CTreeViewNode* node, int rows);
    bool needsScrolling() const;
    bool roomTowardsEnd() const;
    bool rootAboveTop() const;

    std::unique_ptr<Cbutton> upButton_;
    std::unique_ptr<Cbutton> downButton_;
    std::unique_ptr<Clabel> hint_;
    std::unique_ptr<CTreeViewNode> root_;
    CTreeViewNode* selected_ = nullptr;
    int nodeCount_ = 1;
};
