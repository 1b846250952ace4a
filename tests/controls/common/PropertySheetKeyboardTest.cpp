// A property sheet used from the keyboard alone: it opens with the focus on its row of tabs, drawn
// there for the user to see, and Ctrl+Tab / Ctrl+Shift+Tab turn its pages wherever the focus is,
// OK, Cancel and Help included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "controls/PropertyPage.h"
#include "controls/PropertySheet.h"

namespace {

class FieldPage : public CPropertyPage
{
public:
    explicit FieldPage(const char* name) : CPropertyPage(1, QString::fromLatin1(name))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
    }
};

struct ShownSheet
{
    CPropertySheet sheet{QStringLiteral("Sheet")};
    ShownSheet()
    {
        for (const char* name : {"First", "Second", "Third"})
            sheet.AddPage(new FieldPage(name));
        sheet.OnInitDialog();
        sheet.show();
        sheet.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }
};

} // namespace

TEST(PropertySheetKeyboard, OpensWithAVisibleFocusOnItsTabs)
{
    ShownSheet shown;
    QTabBar* tabs = shown.sheet.Tabs()->tabBar();
    ASSERT_EQ(QApplication::focusWidget(), tabs)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // As after any key press in the window, the style draws where the keyboard focus is.
    shown.sheet.setAttribute(Qt::WA_KeyboardFocusChange);
    const QImage focused = tabs->grab().toImage();
    shown.sheet.CancelButton()->setFocus();
    EXPECT_NE(tabs->grab().toImage(), focused) << "the focus is drawn on the tabs";

    // From there Ctrl+Tab turns the page.
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(shown.sheet.GetActiveIndex(), 1);
}

TEST(PropertySheetKeyboard, CtrlTabTurnsThePagesFromTheButtons)
{
    struct Case
    {
        const char* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page; // in front afterwards, from the second page
    };
    const Case cases[] = {
        {"OK", Qt::Key_Tab, Qt::ControlModifier, 2},
        {"Cancel", Qt::Key_Tab, Qt::ControlModifier, 2},
        {"Help", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"OK", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.key == Qt::Key_Tab ? " Ctrl+Tab" : " Ctrl+Shift+Tab"));
        ShownSheet shown;
        ASSERT_TRUE(shown.sheet.SetActivePage(1));
        QPushButton* button = QString::fromLatin1(c.from) == QLatin1String("OK")       ? shown.sheet.OkButton()
                              : QString::fromLatin1(c.from) == QLatin1String("Cancel") ? shown.sheet.CancelButton()
                                                                                       : shown.sheet.HelpButton();
        button->setFocus();
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(shown.sheet.GetActiveIndex(), c.page);
        EXPECT_EQ(shown.sheet.Tabs()->currentIndex(), c.page);
        EXPECT_TRUE(shown.sheet.isVisible()) << "the sheet stays open";
    }
}

// A sheet embedded in a dialog (the graph options and styles): with the focus in a page's field,
// Escape closes the dialog and Enter presses its default button, as in any dialog.
TEST(PropertySheetKeyboard, EscapeAndEnterInAnEmbeddedSheetReachTheDialogHoldingIt)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QDialog dialog;
        auto* sheet = new CPropertySheet(QStringLiteral("Sheet"), &dialog);
        sheet->SetEmbedded();
        auto* page = new FieldPage("Only");
        sheet->AddPage(page);
        auto* use = new QPushButton(QStringLiteral("Use"), &dialog);
        use->setDefault(true);
        int used = 0;
        QObject::connect(use, &QPushButton::clicked, &dialog, [&] {
            ++used;
            dialog.accept();
        });
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(sheet);
        layout->addWidget(use);
        sheet->OnInitDialog();
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* field = page->findChild<QLineEdit*>();
        field->setFocus();

        QTest::keyClick(field, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(dialog.isVisible()) << "the dialog closed";
        EXPECT_EQ(dialog.result(), key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(used, key == Qt::Key_Escape ? 0 : 1);
    }
}
