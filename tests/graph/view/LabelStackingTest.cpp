// Where crowded callout texts go: a table of boxes in anchor order and the shifts they are given.
#include <gtest/gtest.h>

#include <vector>

#include "graph/LabelStacking.h"

namespace {

// Boxes may use only the band from kTop to kBottom, and any two placed boxes must be at least kGap
// apart. With 30-high boxes, one row up is therefore a shift of 30 + 2 = 32.
constexpr double kTop = 0.0, kBottom = 300.0, kGap = 2.0;

struct Case
{
    // Passed to SCOPED_TRACE so that a failing expectation names its case.
    const char* name;
    std::vector<QRectF> boxes;
    // Expected vertical offsets, one per box. Negative values move a box up. In "partly covered",
    // the box at y 190 must end 2 above y 200, so its top goes to 168 and its shift is 168 - 190 =
    // -22.
    std::vector<double> shifts;
};

// The defaults of 100 by 30 give the one-row step of 32 that most expected shifts are multiples
// of.
QRectF Box(double x, double y, double w = 100.0, double h = 30.0)
{
    return {x, y, w, h};
}

} // namespace

TEST(LabelStacking, BoxesThatWouldMeetAreMovedJustClearAndNoOthers)
{
    // In the seven-box case at y 150, five rows up reach y 22, and a sixth would cross kTop at 0.
    // The remaining boxes therefore go below, at +32 and +64.
    const Case cases[] = {
        {"apart: every box stays", {Box(0, 200), Box(120, 200), Box(240, 200)}, {0, 0, 0}},
        {"none at all", {}, {}},
        {"boxes exactly the gap apart stay", {Box(0, 200), Box(102, 200), Box(0, 168)}, {0, 0, 0}},
        {"the later of two goes up above the earlier", {Box(0, 200), Box(60, 200)}, {0, -32}},
        {"partly covered: only as far as it must", {Box(0, 200), Box(60, 190)}, {0, -22}},
        {"one that meets nothing stays while others move",
         {Box(0, 200), Box(60, 200), Box(400, 200), Box(420, 100)},
         {0, -32, 0, 0}},
        {"a later box meeting a moved one goes above it",
         {Box(0, 200), Box(60, 200), Box(90, 200)},
         {0, -32, -64}},
        {"a later box meeting only the earlier's old place stays in the free row",
         {Box(0, 200), Box(60, 200), Box(200, 200)},
         {0, -32, 0}},
        {"many at one time stack upward, then fill below when the top is reached",
         {Box(50, 150), Box(50, 150), Box(50, 150), Box(50, 150), Box(50, 150), Box(50, 150),
          Box(50, 150)},
         {0, -32, -64, -96, -128, 32, 64}},
        {"a full column goes on upward, clear of the others, cut by the top",
         {Box(0, 60, 100, 100), Box(0, 60, 100, 100), Box(0, 60, 100, 100), Box(0, 60, 100, 100)},
         {0, 102, -102, -204}},
        {"at the left edge", {Box(0, 200, 80), Box(10, 200, 80), Box(100, 200, 80)}, {0, -32, 0}},
        {"at the right edge (texts ending at their points)",
         {Box(900, 200), Box(880, 200), Box(700, 200)},
         {0, -32, 0}},
        {"a box above the top that meets nothing stays", {Box(0, -20), Box(300, 200)}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> shifts = LabelStacking::Shifts(c.boxes, kTop, kBottom, kGap);
        // The size must match before c.shifts[i] is read. A mismatch ends the whole test, so the
        // later cases are skipped.
        ASSERT_EQ(shifts.size(), c.boxes.size());
        for (std::size_t i = 0; i < shifts.size(); ++i)
            EXPECT_DOUBLE_EQ(shifts[i], c.shifts[i]) << "box " << i;
        // No two placed boxes meet.
        for (std::size_t i = 0; i < shifts.size(); ++i)
            for (std::size_t j = i + 1; j < shifts.size(); ++j)
                EXPECT_FALSE(c.boxes[i].translated(0, shifts[i]).intersects(c.boxes[j].translated(0, shifts[j])))
                    << i << " and " << j;
    }
}

TEST(LabelStacking, SpreadApartTheBoxesKeepTheirOwnRows)
{
    // The same three texts at a narrow time scale and after a zoom that spreads their anchors.
    const std::vector<QRectF> narrow = {Box(100, 200), Box(150, 200), Box(210, 200)};
    // Box 1 starts at 250, beyond 100 + 100 + kGap = 202, so nothing meets and no box moves.
    const std::vector<QRectF> spread = {Box(100, 200), Box(250, 200), Box(400, 200)};
    // Box 2 starts at 210 and clears box 0's right edge at 200 by the gap. It sits 2 below the
    // raised box 1, so it keeps its row.
    EXPECT_EQ(LabelStacking::Shifts(narrow, kTop, kBottom, kGap), (std::vector<double>{0, -32, 0}));
    EXPECT_EQ(LabelStacking::Shifts(spread, kTop, kBottom, kGap), (std::vector<double>{0, 0, 0}));
}
