/*
 * Tests for the box, flow and grid layouts, for nested layouts, and for widgets that have no
 * layout. Each test builds a widget tree on a test_screen, checks the preferred size the layout
 * reports, then sizes the parent and runs a layout. It then checks child rectangles, given as
 * left, top, right, bottom in the parent's coordinates. The block leaves report a fixed preferred
 * size, so every expected number can be worked out by hand from margins, spacing and child sizes.
 */
#include <gtest/gtest.h>

#include "test_screen.h"
#include "zelui/BoxLayout.h"
#include "zelui/FlowLayout.h"
#include "zelui/GridLayout.h"
#include "zelui/Theme.h"
#include "zelui/Window.h"

namespace
{

// A leaf that prefers a given size.
class block : public zelui::Widget
{
public:
   block(zelui::Widget * pparent, size_type<int> sizePreferred) : zelui::Widget(pparent), m_sizePreferred(sizePreferred) {}
   // The drawing context is ignored, which is why the tests can pass nullptr wherever a layout
   // asks for a size.
   size_type<int> preferred_size(zel2d::context *) override { return m_sizePreferred; }
   // Public so a test can change what the leaf wants after a first layout and see how the parent
   // reacts.
   size_type<int> m_sizePreferred;
};

rectangle_type<int> rect(zelui::Widget * pwidget)
{
   return pwidget->rectangle();
}

TEST(BoxLayout, StacksChildrenWithSpacingInsideTheMargins)
{
   test_screen screen;
   auto pbox = new zelui::Widget(screen.get());
   pbox->set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_minimum,
                                         rectangle_type<int>{5, 6, 7, 8}, 3));
   auto pa = new block(pbox, {40, 10});
   auto pb = new block(pbox, {60, 20});
   // Width is left margin 5, widest child 60 and right margin 7, giving 72. Height is top 6, 10,
   // spacing 3, 20 and bottom 8, giving 47.
   EXPECT_EQ(pbox->preferred_size(nullptr), (size_type<int>{5 + 60 + 7, 6 + 10 + 3 + 20 + 8}));
   pbox->set_size(pbox->preferred_size(nullptr));
   pbox->perform_layout(nullptr);
   // Minimum alignment keeps the child's own width of 40, starting at the left margin.
   EXPECT_EQ(rect(pa), (rectangle_type<int>{5, 6, 45, 16}));
   // The second child starts at the first one's bottom 16 plus spacing 3, giving 19.
   EXPECT_EQ(rect(pb), (rectangle_type<int>{5, 19, 65, 39}));
}

TEST(BoxLayout, AlignsAcrossTheDirection)
{
   test_screen screen;
   auto pbox = new zelui::Widget(screen.get());
   pbox->set_size({100, 50});
   auto pa = new block(pbox, {20, 10});
   auto pb = new block(pbox, {20, 10});
   pb->set_fixed_height(30);

   pbox->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_middle, 0, 0));
   pbox->perform_layout(nullptr);
   // Middle centres across the direction: (50 - 10) / 2 = 20.
   EXPECT_EQ(rect(pa), (rectangle_type<int>{0, 20, 20, 30}));
   // The fixed height of 30 is used instead of the preferred 10: (50 - 30) / 2 = 10, and x follows
   // a's right edge at 20.
   EXPECT_EQ(rect(pb), (rectangle_type<int>{20, 10, 40, 40}));

   pbox->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_maximum, 0, 0));
   pbox->perform_layout(nullptr);
   // Maximum puts the child against the far edge: 50 - 10 = 40.
   EXPECT_EQ(rect(pa), (rectangle_type<int>{0, 40, 20, 50}));

   // Fill stretches across, except where a fixed size says otherwise.
   pbox->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_fill, 2, 0));
   pbox->perform_layout(nullptr);
   // With margin 2, fill stretches a to 50 - 2 - 2 = 46 high.
   EXPECT_EQ(rect(pa), (rectangle_type<int>{2, 2, 22, 48}));
   // b keeps its fixed height of 30 and sits at the top margin rather than being centred.
   EXPECT_EQ(rect(pb), (rectangle_type<int>{22, 2, 42, 32}));
}

TEST(BoxLayout, HiddenChildrenTakeNoRoom)
{
   test_screen screen;
   auto pbox = new zelui::Widget(screen.get());
   pbox->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_minimum, 0, 5));
   auto pa = new block(pbox, {10, 10});
   auto phidden = new block(pbox, {50, 50});
   auto pc = new block(pbox, {10, 10});
   phidden->set_visible(false);
   // The hidden 50 by 50 child adds neither size nor spacing: 10 + 5 + 10 = 25.
   EXPECT_EQ(pbox->preferred_size(nullptr), (size_type<int>{25, 10}));
   pbox->set_size({25, 10});
   pbox->perform_layout(nullptr);
   EXPECT_EQ(pa->x(), 0);
   EXPECT_EQ(pc->x(), 15);
}

// Wrapped within a width, every child stays inside it, a child too wide for the room has a row of
// its own, and a hidden one takes no room; without a width the children take one row.
TEST(FlowLayout, WrapsChildrenOntoRowsWithinTheWidth)
{
   test_screen screen;
   auto pbar = new zelui::Widget(screen.get());
   // The arguments are margins of left 10, top 2, right 10 and bottom 3, then spacing 5, then a
   // row height of 40.
   auto playout = new zelui::FlowLayout(rectangle_type<int>{10, 2, 10, 3}, 5, 40);
   pbar->set_layout(playout);
   auto pa = new block(pbar, {50, 20});
   auto phidden = new block(pbar, {500, 20});
   auto pb = new block(pbar, {60, 10});
   auto pwide = new block(pbar, {300, 30});
   auto pc = new block(pbar, {40, 22});
   phidden->set_visible(false);
   // A width of 0 means no wrapping, so all visible children share one row: 485 wide, 2 + 40 + 3
   // high.
   EXPECT_EQ(playout->size_for_width(nullptr, pbar, 0), (size_type<int>{10 + 50 + 5 + 60 + 5 + 300 + 5 + 40 + 10, 2 + 40 + 3}));
   EXPECT_EQ(pbar->preferred_size(nullptr), playout->size_for_width(nullptr, pbar, 0));

   pbar->set_fixed_width(200);
   // At width 200 there are 190 inside. a and b fit (50 + 5 + 60 = 115), the 300-wide child gets
   // its own row, and c follows on a third. The reported width is the widest child plus margins,
   // even though that exceeds 200.
   EXPECT_EQ(pbar->preferred_size(nullptr), (size_type<int>{10 + 300 + 10, 2 + 3 * 40 + 3}));
   pbar->perform_layout(nullptr);
   // Children are centred vertically in their 40-high row: 2 + (40 - 20) / 2 = 12.
   EXPECT_EQ(rect(pa), (rectangle_type<int>{10, 12, 60, 32}));
   EXPECT_EQ(rect(pb), (rectangle_type<int>{65, 17, 125, 27}));
   // Rows follow each other with no spacing between them: the second row starts at 42, plus (40 -
   // 30) / 2 gives 47.
   EXPECT_EQ(rect(pwide), (rectangle_type<int>{10, 47, 310, 77}));
   // The third row starts at 82, plus (40 - 22) / 2 gives 91.
   EXPECT_EQ(rect(pc), (rectangle_type<int>{10, 91, 50, 113}));
   // Exactly as wide as the room, a row takes its last child.
   EXPECT_EQ(playout->size_for_width(nullptr, pbar, 10 + 50 + 5 + 60 + 10).height, 2 + 3 * 40 + 3);
   // One pixel less pushes b to its own row, so there are four rows.
   EXPECT_EQ(playout->size_for_width(nullptr, pbar, 10 + 50 + 5 + 60 + 10 - 1).height, 2 + 4 * 40 + 3);
}

TEST(GridLayout, ColumnsTakeTheirWidestChildAndRowsTheirHighest)
{
   test_screen screen;
   auto pgrid = new zelui::Widget(screen.get());
   // The arguments are fill order, 2 cells per row, alignment, margin 4 and spacing 2.
   pgrid->set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 2, zelui::e_alignment_minimum, 4, 2));
   auto pa = new block(pgrid, {30, 10});
   auto pb = new block(pgrid, {10, 14});
   auto pc = new block(pgrid, {12, 8});
   auto pd = new block(pgrid, {20, 9});
   // Column widths are max(30, 12) and max(10, 20); row heights are max(10, 14) and max(8, 9).
   EXPECT_EQ(pgrid->preferred_size(nullptr), (size_type<int>{4 + 30 + 2 + 20 + 4, 4 + 14 + 2 + 9 + 4}));
   pgrid->set_size(pgrid->preferred_size(nullptr));
   pgrid->perform_layout(nullptr);
   EXPECT_EQ(pa->position(), (point_type<int>{4, 4}));
   // The second column starts at 4 + 30 + 2 = 36.
   EXPECT_EQ(pb->position(), (point_type<int>{36, 4}));
   // The second row starts at 4 + 14 + 2 = 20.
   EXPECT_EQ(pc->position(), (point_type<int>{4, 20}));
   EXPECT_EQ(pd->position(), (point_type<int>{36, 20}));
}

TEST(GridLayout, FillAndMiddleAlignmentAndHiddenCells)
{
   test_screen screen;
   auto pgrid = new zelui::Widget(screen.get());
   auto pa = new block(pgrid, {30, 10});
   auto phidden = new block(pgrid, {90, 90});
   auto pb = new block(pgrid, {10, 20});
   phidden->set_visible(false);

   pgrid->set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 2, zelui::e_alignment_fill, 0, 0));
   pgrid->set_size(pgrid->preferred_size(nullptr));
   // Only a and b count here: 30 + 10 wide, max(10, 20) high.
   EXPECT_EQ(pgrid->size(), (size_type<int>{40, 20}));
   pgrid->perform_layout(nullptr);
   // The hidden child takes no cell: b stands in the second column.
   EXPECT_EQ(rect(pa), (rectangle_type<int>{0, 0, 30, 20}));
   EXPECT_EQ(rect(pb), (rectangle_type<int>{30, 0, 40, 20}));

   pgrid->set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 2, zelui::e_alignment_middle, 0, 0));
   pgrid->perform_layout(nullptr);
   // Middle centres a in its 20-high row: (20 - 10) / 2 = 5.
   EXPECT_EQ(rect(pa), (rectangle_type<int>{0, 5, 30, 15}));
}

TEST(GridLayout, VerticalOrientationFillsColumnsFirst)
{
   test_screen screen;
   auto pgrid = new zelui::Widget(screen.get());
   pgrid->set_layout(new zelui::GridLayout(zelui::e_orientation_vertical, 2, zelui::e_alignment_minimum, 0, 0));
   auto pa = new block(pgrid, {10, 10});
   auto pb = new block(pgrid, {10, 10});
   auto pc = new block(pgrid, {10, 10});
   pgrid->set_size(pgrid->preferred_size(nullptr));
   pgrid->perform_layout(nullptr);
   EXPECT_EQ(pa->position(), (point_type<int>{0, 0}));
   EXPECT_EQ(pb->position(), (point_type<int>{0, 10}));
   // Vertical orientation puts 2 cells down each column, so c opens the second column at x 10.
   EXPECT_EQ(pc->position(), (point_type<int>{10, 0}));
}

TEST(Layouts, NestedLayoutsSizeFromTheInsideOut)
{
   test_screen screen;
   auto pwindow = new zelui::Window(screen.get(), "Nested");
   pwindow->set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_fill, 10, 5));
   auto prow = new zelui::Widget(pwindow);
   prow->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_middle, 0, 4));
   new block(prow, {30, 20});
   auto pfixed = new block(prow, {30, 20});
   pfixed->set_fixed_width(50);
   auto pbottom = new block(pwindow, {40, 40});

   // The title bar height comes from the theme and lies above the window's layout margins.
   int iHeader = pwindow->theme()->m_iWindowHeaderHeight;
   size_type<int> size = pwindow->preferred_size(nullptr);
   // The row is 30 + 4 + 50 = 84 wide, which is wider than the bottom block's 40.
   EXPECT_EQ(size.width, 10 + 30 + 4 + 50 + 10);
   EXPECT_EQ(size.height, iHeader + 10 + 20 + 5 + 40 + 10);
   pwindow->set_size({200, size.height});
   screen.layout();
   // The rows fill the window's width inside the margins, below the title bar.
   EXPECT_EQ(rect(prow), (rectangle_type<int>{10, iHeader + 10, 190, iHeader + 30}));
   // This rectangle is in the row's coordinates: x is 30 + 4 = 34, and the fixed width of 50
   // replaces the preferred 30.
   EXPECT_EQ(pfixed->rectangle(), (rectangle_type<int>{34, 0, 84, 20}));
   // The bottom block starts at the row's bottom, iHeader + 30, plus spacing 5.
   EXPECT_EQ(rect(pbottom), (rectangle_type<int>{10, iHeader + 35, 190, iHeader + 75}));
}

TEST(Layouts, WithoutALayoutChildrenKeepTheirSizeOrTakeTheirPreferredOne)
{
   test_screen screen;
   auto psized = new block(screen.get(), {10, 10});
   psized->set_size({300, 200});
   auto pfresh = new block(screen.get(), {10, 12});
   auto pfixed = new block(screen.get(), {10, 12});
   pfixed->expose_fixed_size({100, 60, 380, 660});
   screen.layout();
   // A widget that already has a size keeps it.
   EXPECT_EQ(psized->size(), (size_type<int>{300, 200}));
   // A widget never given a size takes its preferred one.
   EXPECT_EQ(pfresh->size(), (size_type<int>{10, 12}));
   EXPECT_EQ(rect(pfixed), (rectangle_type<int>{100, 60, 380, 660}));
}

TEST(Layouts, AWindowGrowsWithContentThatOutgrewItButKeepsAFixedSize)
{
   test_screen screen;
   auto pwindow = new zelui::Window(screen.get(), "Labels");
   pwindow->set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_middle, 3, 3));
   auto pcontent = new block(pwindow, {100, 40});
   pwindow->set_size(pwindow->preferred_size(nullptr));
   // After the first sizing, the content now wants more width than the window gives it.
   pcontent->m_sizePreferred = {180, 40};
   screen.layout();
   // Layout grows the window to its new preferred size.
   EXPECT_EQ(pwindow->size(), pwindow->preferred_size(nullptr));
   // In the grown window of 186, middle alignment gives (186 - 180) / 2 = 3, which equals the
   // margin.
   EXPECT_EQ(pcontent->x(), 3);
   pcontent->m_sizePreferred = {50, 40};
   screen.layout();
   EXPECT_EQ(pwindow->width(), 3 + 180 + 3) << "a window does not shrink by itself";

   auto pfixed = new zelui::Window(screen.get(), "Fixed");
   pfixed->set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_middle, 3, 3));
   new block(pfixed, {300, 300});
   // The fixed size wins even though the 300 by 300 content would need a larger window.
   pfixed->expose_fixed_size({0, 0, 120, 90});
   screen.layout();
   EXPECT_EQ(pfixed->size(), (size_type<int>{120, 90}));
}

} // namespace
