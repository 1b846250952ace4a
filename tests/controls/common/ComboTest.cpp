// Colour, icon and font combo boxes: contents and selection rules.
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "controls/ComboColorPicker.h"
#include "controls/FontCombo.h"
#include "controls/IconComboBox.h"
#include "controls/TipWnd.h"

TEST(ComboColorPickerTest, SixteenSwatchesBlackSelectedFilledOnce)
{
    CComboColorPicker picker;
    ASSERT_EQ(picker.count(), 16);
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_EQ(picker.SelectedColour(), QColor(0, 0, 0));
    picker.Initialise(); // a second initialisation (subclassing a created control) adds nothing
    EXPECT_EQ(picker.count(), 16);
    // A sample of swatch positions and their expected colours; any insertion or reordering in the
    // fill would shift these entries.
    struct
    {
        int item;
        QColor colour;
    } spots[] = {{1, {255, 255, 255}}, {2, {128, 0, 0}},  {8, {240, 240, 240}},
                 {9, {225, 225, 225}}, {10, {255, 0, 0}}, {15, {0, 255, 255}}};
    for (const auto& s : spots) {
        // Streaming the index into the failure message shows which swatch went wrong.
        EXPECT_EQ(picker.itemData(s.item).value<QColor>(), s.colour) << s.item;
        // Swatches carry their colour only as item data, so each item's text must stay empty.
        EXPECT_TRUE(picker.itemText(s.item).isEmpty());
    }
    // SelectColour looks the colour up among the items' data; pure blue is expected at index 13,
    // which the spot table does not sample.
    EXPECT_TRUE(picker.SelectColour(QColor(0, 0, 255)));
    EXPECT_EQ(picker.currentIndex(), 13);
    // (1, 2, 3) matches no swatch, so SelectColour returns false.
    EXPECT_FALSE(picker.SelectColour(QColor(1, 2, 3)));
    EXPECT_EQ(picker.currentIndex(), 13) << "an unknown colour leaves the selection";
}

// Covers the icon list: a failed load, appending and inserting, selecting by index and by handle,
// deleting, and the drawing flag that depends on there being a current selection.
TEST(IconComboBoxTest, AddSelectDeleteByIndexAndHandle)
{
    CIconComboBox combo;
    EXPECT_EQ(combo.AddIcon(99999), -1) << "an icon that does not load adds nothing";
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.SelectIconByHandle(123), -1) << "no items: no selection";
    EXPECT_FALSE(combo.DrawsIcons());

    ASSERT_EQ(combo.AddIcon(375), 0);
    // InsertIcon returns the row it was placed at, and the item added before moves down to row 1.
    ASSERT_EQ(combo.InsertIcon(375, 0), 0);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_NE(combo.IconHandle(0), 0);
    // The stored icon is expected at 16 by 16 pixels.
    EXPECT_EQ(combo.Icon(0).size(), QSize(16, 16));
    // Passing -1 clears the selection, and with it icon drawing.
    combo.SelectIcon(-1);
    EXPECT_FALSE(combo.DrawsIcons()) << "no selection: no icons drawn, even in the open list";
    EXPECT_EQ(combo.SelectIcon(1), 1);
    EXPECT_TRUE(combo.DrawsIcons());
    // Row 7 lies past the end of the two rows, so the call returns -1.
    EXPECT_EQ(combo.SelectIcon(7), -1);
    EXPECT_EQ(combo.SelectIconByHandle(-5), 0) << "unknown handle: the first item";
    EXPECT_EQ(combo.SelectIconByHandle(combo.IconHandle(1)), 1);
    // Neither an out-of-range index nor an unknown handle deletes anything; removing the first of
    // the two rows then returns 1.
    EXPECT_EQ(combo.DeleteIcon(5), -1);
    EXPECT_EQ(combo.DeleteIconByHandle(-5), -1);
    EXPECT_EQ(combo.DeleteIcon(0), 1);
    // The row height comes from the item delegate, asked with a default style option for the one
    // remaining row.
    EXPECT_EQ(combo.itemDelegate()->sizeHint({}, combo.model()->index(0, 0)).height(), 18);
}

// Faces whose name starts with "@" and faces whose first flag is false are dropped, and repeated
// names appear once. The rest sort without regard to letter case, so "alpha Serif" comes before
// "Beta Mono".
TEST(FontComboTest, ListOrderSkipsVerticalAndRasterFaces)
{
    const QList<FontFace> faces = {
        {"Zeta Sans", true, true},   {"@MS Mincho", true, true}, {"Fixed", false, false},
        {"alpha Serif", true, true}, {"Beta Mono", true, false}, {"Zeta Sans", true, true},
    };
    EXPECT_EQ(FontListOrder(faces), (QStringList{"alpha Serif", "Beta Mono", "Zeta Sans"}));
}

// FontTextOnLeave(typed, previous, items) keeps the typed text only when it equals an item, and
// otherwise returns the previous text.
TEST(FontComboTest, LeavingTheFieldRule)
{
    const QStringList items = {"Arial", "DejaVu Sans"};
    EXPECT_EQ(FontTextOnLeave("DejaVu Sans", "Arial", items), "DejaVu Sans");
    EXPECT_EQ(FontTextOnLeave("DejaVu", "Arial", items), "Arial");
    EXPECT_EQ(FontTextOnLeave("arial", "DejaVu Sans", items), "DejaVu Sans") << "exact text only";
}

namespace {

// Of these five faces, three survive filling: the "@" name and the face whose first flag is false
// are dropped, while "Printer Font" stays with its second flag false.
QList<FontFace> testFaces()
{
    return {{"DejaVu Sans", true, true},
            {"DejaVu Serif", true, true},
            {"Printer Font", true, false},
            {"@Vertical", true, true},
            {"Raster", false, false}};
}

// Sends focus-out straight to the widget, so the leave rule runs without a shown window or a real
// change of focus.
void focusOut(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

TEST(FontComboTest, FillsGlyphFlagsAndRestoresUnknownText)
{
    CFontCombo combo;
    // Filling from a given list keeps this test independent of the fonts installed on the machine.
    combo.FillFontList(testFaces());
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.findText("@Vertical"), -1);
    EXPECT_EQ(combo.findText("Raster"), -1);
    ASSERT_NE(combo.FontObj("Printer Font"), nullptr);
    // FontObj exposes each face's second flag as trueType.
    EXPECT_FALSE(combo.FontObj("Printer Font")->trueType);
    EXPECT_TRUE(combo.FontObj("DejaVu Sans")->trueType);
    // Filling the list starts the preview timer.
    EXPECT_TRUE(combo.IsPreviewTimerActive());

    ASSERT_TRUE(combo.SelectFace("DejaVu Serif"));
    // Focus-in is sent before the edit, so the combo holds the text that a rejected name falls
    // back to.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&combo, &in);
    combo.lineEdit()->setText("Comic Nonsense");
    focusOut(&combo);
    EXPECT_EQ(combo.currentText(), "DejaVu Serif") << "unknown name: the previous text comes back";

    // The same focus-in event is sent again, to start a second edit from the restored text.
    QApplication::sendEvent(&combo, &in);
    combo.lineEdit()->setText("DejaVu Sans");
    focusOut(&combo);
    EXPECT_EQ(combo.currentText(), "DejaVu Sans");
    EXPECT_EQ(combo.currentIndex(), combo.findText("DejaVu Sans")) << "an exact name is kept and selected";
}

// Uses the fonts actually installed, so the test can only check that SelectFace succeeds and lands
// on some other, non-empty face.
TEST(FontComboTest, MissingFaceSelectsItsInstalledStandIn)
{
    CFontCombo combo;
    combo.FillFontList();
    ASSERT_GT(combo.count(), 0);
    EXPECT_TRUE(combo.SelectFace("MS Sans Serif"));
    EXPECT_FALSE(combo.currentText().isEmpty());
    EXPECT_NE(combo.currentText(), "MS Sans Serif");
}

// The form is shown so that the popup can open; the preview tip follows the row highlighted in the
// open list.
TEST(FontComboTest, PreviewFollowsHighlightedRowAndHidesWithTheList)
{
    QWidget form;
    auto* combo = new CFontCombo(&form);
    combo->FillFontList(testFaces());
    form.show();
    combo->showPopup();
    // Highlights row 1 in the popup's view.
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    // UpdatePreview is called directly instead of waiting for the timer.
    combo->UpdatePreview();
    ASSERT_NE(combo->Tip(), nullptr);
    EXPECT_TRUE(combo->Tip()->isVisible());
    EXPECT_EQ(combo->Tip()->Text(), combo->itemText(1));
    combo->hidePopup();
    EXPECT_FALSE(combo->Tip()->isVisible());
    combo->UpdatePreview();
    EXPECT_FALSE(combo->Tip()->isVisible()) << "no preview while the list is closed";
}
