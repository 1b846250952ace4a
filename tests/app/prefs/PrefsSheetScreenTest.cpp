// The preferences sheet on a laptop's screen (1024 x 768) and on a large screen at twice the scale
// (a logical 960 x 540), at the program's default font size: every page is shown whole, with no
// sideways scrolling, and every caption fits its control. This program runs under an offscreen screen
// of that size (see CMakeLists.txt), chosen when the program starts.
#include "tests/app/prefs/PrefsTestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "controls/PropertyPage.h"

namespace {

constexpr int kDefaultFontSize = 14; // pixels: the "Main Program Font Size" a new user has

// The program font at its default size, as the application makes it.
QFont DefaultProgramFont()
{
    QFont font(QStringLiteral("MicroSoft Sans Serif"));
    font.setPixelSize(kDefaultFontSize);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// The width a caption needs in its control, or -1 for a widget without a one-line caption.
int NeededWidth(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty())
            return -1;
        return label->fontMetrics().horizontalAdvance(label->text()) + label->width() -
               label->contentsRect().width();
    }
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w))
        return w->minimumSizeHint().width(); // the indicator or frame, the spacing and the whole text
    return -1;
}

} // namespace

TEST_F(PrefsFixture, EveryPageFitsTheScreenAtTheDefaultFontSize)
{
    host.programFont = DefaultProgramFont();
    auto sheet = OpenSheet();
    sheet->show();
    Settle();
    const QRect room = sheet->screen()->availableGeometry();
    SCOPED_TRACE(QStringLiteral("screen %1 x %2").arg(room.width()).arg(room.height()).toStdString());
    auto* area = qobject_cast<QScrollArea*>(sheet->Tabs()->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);

    for (int index = 0; index < sheet->GetPageCount(); ++index) {
        ASSERT_TRUE(sheet->SetActivePage(index));
        Settle();
        CPropertyPage* page = sheet->GetPage(index);
        SCOPED_TRACE(page->Title().toStdString());
        const QRect frame = sheet->frameGeometry();
        EXPECT_TRUE(room.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << " x "
                                          << frame.height();
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
            << "the page needs " << sheet->Tabs()->minimumSizeHint().width() << " of "
            << area->viewport()->width();
        EXPECT_FALSE(area->verticalScrollBar()->isVisible())
            << "the page needs " << sheet->Tabs()->minimumSizeHint().height() << " of "
            << area->viewport()->height();
        for (const QPushButton* b : {sheet->OkButton(), sheet->CancelButton(), sheet->HelpButton()})
            EXPECT_TRUE(room.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << b->text().toStdString();

        const QRect seen = area->viewport()->rect();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page))
                continue;
            const int needed = NeededWidth(w);
            if (needed < 0)
                continue;
            const QString name = QStringLiteral("%1 \"%2\"").arg(ControlId(w)).arg(
                qobject_cast<QGroupBox*>(w)     ? qobject_cast<QGroupBox*>(w)->title()
                : qobject_cast<QLabel*>(w)      ? qobject_cast<QLabel*>(w)->text()
                                                : qobject_cast<QAbstractButton*>(w)->text());
            EXPECT_GE(w->width(), needed) << name.toStdString();
            const QRect inView(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(seen.contains(inView)) << name.toStdString() << " is cut off by the sheet's edge";
        }
    }
    sheet->PressCancel();
}
