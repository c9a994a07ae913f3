/*
 * Drives the tree widget through its public calls and checks the rows, pixel positions, marker
 * texts and drawing that result. Rows lie 14 pixels apart and each level is indented by 18. A
 * click changes the tree without drawing, so a test that clicks must call redraw() before it looks
 * for new texts, while expandLabel() redraws by itself. One fixture's tree fits its view; the
 * other's overflows, which brings in the hint and the scroll buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/visualisation/widgets/cbutton.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/ctree_view.h"
#include "components/visualisation/widgets/ctree_view_node.h"
#include "tests/components/visualisation/widgets/recording_region.h"

namespace {

// A root with three children, "a" having two of its own.
struct SmallTree : ::testing::Test {
    SmallTree() : tree(&region, "root", 0, 0, 200, 200)
    {
        a = tree.createChildLabel(tree.getRootLabel(), "a");
        b = tree.createChildLabel(tree.getRootLabel(), "b");
        c = tree.createChildLabel(tree.getRootLabel(), "c");
        a1 = tree.createChildLabel(a, "a1");
        a2 = tree.createChildLabel(a, "a2");
    }
    // The label must belong to this tree, because the node found for it is dereferenced unchecked.
    int rowOf(Clabel* label) const { return tree.findNode(label)->getRow(); }

    // Declared before the tree, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the region outlives the tree.
    RecordingRegion region;
    CTreeView tree;
    Clabel *a, *b, *c, *a1, *a2;
};

TEST_F(SmallTree, NodesArePlacedAsIfCollapsedWithMarkers)
{
    EXPECT_STREQ("+ root", tree.getRootLabel()->getText());
    EXPECT_STREQ("+ a", a->getText());
    EXPECT_STREQ(". b", b->getText());
    EXPECT_EQ(1, rowOf(a));
    EXPECT_EQ(2, rowOf(b));
    EXPECT_EQ(3, rowOf(c));
    // The same row as b. While "a" is collapsed its children are numbered from the row below it, 1
    // + 1 = 2, and b is not pushed down.
    EXPECT_EQ(2, rowOf(a1));
    EXPECT_EQ(18, a->getX());
    // Two levels below the root, so 2 * 18 = 36.
    EXPECT_EQ(36, a1->getX());
    EXPECT_EQ(14 * 3, c->getY());
    EXPECT_EQ(6, tree.getNodeCount());
}

TEST_F(SmallTree, ClickOnTheMarkerTogglesAndOnTheLabelSelects)
{
    Clabel* root = tree.getRootLabel();
    // Starts as true so that the false expected below proves click() wrote to it.
    bool selected = true;
    region.calls.clear();
    // An x offset of 5 falls on the marker, and the offset of 20 used further down falls on the
    // label.
    EXPECT_EQ(root, tree.click(root->getX() + 5, 3, selected));
    EXPECT_FALSE(selected);
    EXPECT_TRUE(region.calls.empty()) << "a click redraws nothing";
    EXPECT_TRUE(tree.getRoot()->isExpanded());
    EXPECT_STREQ("- root", root->getText());
    // Counts the rows shown beneath the node, not its own: a, b and c. The children of "a" are
    // left out while it is collapsed.
    EXPECT_EQ(3, tree.getRoot()->getShownRows());
    EXPECT_EQ(1, rowOf(a));
    EXPECT_EQ(3, rowOf(c));

    EXPECT_EQ(root, tree.click(root->getX() + 20, 3, selected));
    EXPECT_TRUE(selected);
    EXPECT_EQ(rgb(0, 10, 250), root->getBackground());
    EXPECT_EQ(tree.getRoot(), tree.getSelected());
    // The same again keeps it.
    EXPECT_EQ(root, tree.click(root->getX() + 20, 3, selected));
    EXPECT_EQ(rgb(0, 10, 250), root->getBackground());

    // A second selection restores black.
    EXPECT_EQ(b, tree.click(b->getX() + 20, b->getY() + 2, selected));
    EXPECT_TRUE(selected);
    EXPECT_EQ(rgb(0, 0, 0), root->getBackground());
    EXPECT_EQ(rgb(0, 10, 250), b->getBackground());

    // The marker of a node without children selects.
    EXPECT_EQ(c, tree.click(c->getX() + 5, c->getY() + 14, selected));
    EXPECT_TRUE(selected);
}

TEST_F(SmallTree, ExpandingAChildMovesTheRowsAfterItAndCollapsingMovesThemBack)
{
    // A null label stands for the root. It has to be expanded as well for the rows under "a" to
    // show.
    tree.expandLabel(nullptr);
    tree.expandLabel(a);
    // The two children of "a" now take rows 2 and 3, so b moves from 2 to 4 and c from 3 to 5.
    EXPECT_EQ(4, rowOf(b));
    EXPECT_EQ(5, rowOf(c));
    EXPECT_EQ(14 * 4, b->getY());
    EXPECT_EQ(2, rowOf(a1)) << "its own children keep their rows";
    // Expanding "a" also raises the count of its parent: 3 children plus 2 grandchildren.
    EXPECT_EQ(5, tree.getRoot()->getShownRows());
    EXPECT_EQ(2, tree.findNode(a)->getShownRows());
    tree.collapseLabel(a);
    EXPECT_EQ(2, rowOf(b));
    EXPECT_EQ(14 * 2, b->getY());
    EXPECT_EQ(3, tree.getRoot()->getShownRows());
    EXPECT_STREQ("+ a", a->getText());
}

TEST_F(SmallTree, ClicksOutsideTheRowsHitNothing)
{
    bool selected = false;
    // One pixel beyond the view's width of 200.
    EXPECT_EQ(nullptr, tree.click(201, 3, selected));
    // Six nodes at 15 pixels each give 90, and 91 is just below that.
    EXPECT_EQ(nullptr, tree.click(5, 6 * 15 + 1, selected));
    // Collapsed: a row of a hidden child is not hit.
    EXPECT_EQ(nullptr, tree.click(20, 14 + 2, selected));
}

TEST_F(SmallTree, RedrawShowsTheExpandedRowsOnly)
{
    tree.expandLabel(nullptr);
    // Drops what building and expanding the tree drew, so that only the one redraw is examined.
    region.calls.clear();
    tree.redraw();
    std::vector<std::string> drawn;
    for (const auto& call : region.of("text"))
        drawn.push_back(call.text);
    // Texts come from top to bottom. a1 and a2 are missing because "a" is still collapsed, which
    // its "+" shows.
    EXPECT_EQ((std::vector<std::string>{"- root", "+ a", ". b", ". c"}), drawn);
    // Four rows of 14 pixels need 56 of the 200 available, so no scroll buttons are made.
    EXPECT_EQ(nullptr, tree.getUpButton()) << "everything fits";
}

TEST(TreeView, AnUnknownParentIsReportedAndCreatesNothing)
{
    RecordingRegion region;
    CTreeView tree(&region, "root", 0, 0, 100, 100);
    RecordingRegion other;
    // A real label that was never put in the tree, so the lookup fails for a non-null pointer too.
    Clabel stranger(&other, "x", 0, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, tree.createChildLabel(&stranger, "kid"));
    EXPECT_EQ(nullptr, tree.createChildLabel(nullptr, "kid"));
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "Error: In CTreeView::createChildLabel(). Parent label not found. Could not create child "
                             "label 'kid' in the treeView!\n";
    // Both failed calls print the same message, once each, so a null parent is reported like an
    // unknown one.
    EXPECT_EQ(line + line, err);
    EXPECT_EQ(1, tree.getNodeCount());
}

TEST(TreeView, NodesCanBeTakenOutOfTheirParent)
{
    RecordingRegion region;
    CTreeView tree(&region, "root", 0, 0, 100, 100);
    Clabel* kid = tree.createChildLabel(tree.getRootLabel(), "kid");
    // Ownership of the node passes to `taken`. As the later local it is destroyed before the tree
    // and the region.
    std::unique_ptr<CTreeViewNode> taken = tree.getRoot()->removeChild(0);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(kid, taken->getLabel());
    EXPECT_EQ(0u, tree.getRoot()->getChildCount());
    // With its last child gone the root gets the "." marker of a childless node back.
    EXPECT_STREQ(". root", tree.getRootLabel()->getText());
    // An index with no child behind it answers null.
    EXPECT_EQ(nullptr, tree.getRoot()->removeChild(0));
}

// Thirty rows in a tree 140 pixels high.
struct TallTree : ::testing::Test {
    TallTree() : tree(&region, "root", 0, 0, 120, 140)
    {
        // The root and 29 children make 30 rows, 420 pixels in a view of 140, so the expanded tree
        // has to scroll.
        for (int i = 1; i < 30; ++i)
            tree.createChildLabel(tree.getRootLabel(), ("n" + std::to_string(i)).c_str());
        tree.expandLabel(nullptr);
    }
    RecordingRegion region;
    CTreeView tree;
};

TEST_F(TallTree, TheFirstRedrawShowsTheHintAndBothButtonsTheNextDropsTheHint)
{
    // expandLabel redrew once already: start from a fresh tree state.
    CTreeView fresh(&region, "root", 0, 0, 120, 140);
    for (int i = 1; i < 30; ++i)
        fresh.createChildLabel(fresh.getRootLabel(), ("n" + std::to_string(i)).c_str());
    bool selected;
    fresh.click(5, 3, selected); // expands without redrawing
    // `fresh` draws into the same region as the fixture's tree, whose earlier calls must not be
    // counted here.
    region.calls.clear();
    fresh.redraw();
    ASSERT_NE(nullptr, fresh.getHint());
    ASSERT_NE(nullptr, fresh.getUpButton());
    ASSERT_NE(nullptr, fresh.getDownButton());
    EXPECT_STREQ("GRAB TO SCROLL", fresh.getHint()->getText());
    EXPECT_EQ(6, fresh.getHint()->getX());
    EXPECT_EQ(70, fresh.getHint()->getY());
    EXPECT_EQ("GRAB TO SCROLL", region.of("text").back().text) << "the hint is drawn last";
    EXPECT_EQ(rgb(200, 200, 200), region.of("text").back().colour);
    EXPECT_EQ(rgb(200, 10, 10), region.of("text").back().background);
    // The buttons sit near the right side: 90 is 30 short of the width 120, and the lower one at
    // 124 is 16 short of the height 140.
    EXPECT_EQ(90, fresh.getUpButton()->getX());
    EXPECT_EQ(6, fresh.getUpButton()->getY());
    EXPECT_EQ(124, fresh.getDownButton()->getY());
    // Only rows inside the view are drawn: rows 0 to 9.
    int rows = 0;
    // The hint is recorded as a text too, so it is left out of the row count.
    for (const auto& call : region.of("text"))
        rows += call.text != "GRAB TO SCROLL" ? 1 : 0;
    // 140 / 14 = 10 rows fit.
    EXPECT_EQ(10, rows);

    fresh.redraw();
    EXPECT_EQ(nullptr, fresh.getHint());
    EXPECT_NE(nullptr, fresh.getUpButton());
    fresh.redraw();
    EXPECT_EQ(nullptr, fresh.getHint()) << "with buttons in place no hint comes back";
}

TEST_F(TallTree, ScrollButtonsScrollWhileThereIsRoom)
{
    tree.redraw();
    Cbutton* up = tree.getUpButton();
    ASSERT_NE(nullptr, up);
    // At the top: pressed, nothing scrolls.
    EXPECT_TRUE(tree.pressScrollButton(up->getX() + 1, up->getY() + 1));
    // The button goes down and the press is reported as handled even though there is nothing above
    // to scroll to.
    EXPECT_TRUE(up->getState());
    EXPECT_EQ(0, tree.getRoot()->getRow());
    tree.releaseScrollButtons();
    EXPECT_FALSE(up->getState());

    Cbutton* down = tree.getDownButton();
    EXPECT_TRUE(tree.pressScrollButton(down->getX(), down->getY()));
    // Scrolling shifts the row numbers themselves: the root goes to -1, which puts it 14 pixels
    // above the view, and its first child takes row 0.
    EXPECT_EQ(-1, tree.getRoot()->getRow());
    EXPECT_EQ(-14, tree.getRootLabel()->getY());
    EXPECT_EQ(0, tree.getRoot()->getChild(0)->getRow());
    // Of the 30 rows, the one above the view no longer counts.
    EXPECT_EQ(29, tree.rowsFromTop());
    // Down has not been released yet; pressing up still scrolls back by one row.
    EXPECT_TRUE(tree.pressScrollButton(up->getX() + 20, up->getY() + 10));
    EXPECT_EQ(0, tree.getRoot()->getRow());
    // A point on neither button answers false, so a caller can tell that the press was not used.
    EXPECT_FALSE(tree.pressScrollButton(0, 50));
    // Down to the end: rows from the top times 14 must reach the height.
    for (int i = 0; i < 40; ++i)
        tree.scrollOneRow(false);
    // Forty steps are more than the 30 rows, so the scrolling must have stopped by itself.
    // Together the two bounds allow only 9 or 10 remaining rows: 9 * 14 = 126 and (10 - 1) * 14 =
    // 126, while 11 would give 140.
    EXPECT_LT((tree.rowsFromTop() - 1) * 14, 140);
    EXPECT_GE(tree.rowsFromTop() * 14, 140 - 14);
    // A click on a button is not a row.
    bool selected;
    EXPECT_EQ(nullptr, tree.click(up->getX() + 1, up->getY() + 1, selected));
}

} // namespace
