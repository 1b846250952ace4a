// The graph window's popup menu: its items as data over the legend entry or elsewhere, mixed gases,
// layout, trace count, modified session and the copied-trace slot; each command's effect on a view
// shown offscreen; copy and paste between two windows; and the menu itself opened at the cursor.
// With TRELVIX_SCREENSHOTS set to a folder the shown menu is saved there as a picture.
#include <gtest/gtest.h>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "chart/ChartProps.h"
#include "docview/CommandIds.h"
#include "graph/GraphExportHost.h"
#include "graph/dialogs/GraphOptionsDialog.h"
#include "graph/dialogs/GraphStylesDialog.h"
#include "tests/graph/menu/MenuTestHost.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

using Item = CGraphView::MenuItem;

// "id:text" per item, "-" for a separator; " off" when grayed, " *" when checked, " @408#rrggbb" or
// " @409" for a bitmap; items joined with "|".
std::string Describe(const std::vector<Item>& items)
{
    QStringList out;
    for (const Item& i : items) {
        if (i.id == CGraphView::kMenuSeparator) {
            out << QStringLiteral("-");
            continue;
        }
        QString s = QStringLiteral("%1:%2").arg(i.id).arg(i.text);
        if (!i.enabled)
            s += QStringLiteral(" off");
        if (i.checked)
            s += QStringLiteral(" *");
        if (i.bitmap == CGraphView::kCopyMark)
            s += QStringLiteral(" @408#%1").arg(i.colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        else if (i.bitmap != 0)
            s += QStringLiteral(" @%1").arg(i.bitmap);
        out << s;
    }
    return out.join(QLatin1Char('|')).toStdString();
}

CGraphView::MenuFacts Facts(int traces)
{
    CGraphView::MenuFacts f;
    const char* names[] = {"CO", "H2S", "O2"};
    const QRgb colours[] = {qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255)};
    for (int i = 0; i < traces; ++i) {
        f.names.push_back(QString::fromLatin1(names[i % 3]));
        f.colours.push_back(colours[i % 3]);
    }
    return f;
}

const std::string kRangeItems = "27:Change Range|29:Reset Range|30:Advanced Range Options...";
const std::string kSettings = "25:Options|26:Styles|-|28:Export...";

// Gases 0 and 1 read alike (same name, same data type): a session of mixed gases.
std::vector<GasPlan> MixedGases()
{
    std::vector<GasPlan> gases = Gases({0, 0, 0});
    gases[0].name = gases[1].name = QStringLiteral("CO");
    return gases;
}

// Records the class of the next modal dialog and closes it.
void CloseNextDialog(QString& className)
{
    QTimer::singleShot(0, [&className] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            className = QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    });
}

struct RecordingExport : GraphExportHost
{
    RecordingExport() { previous = GraphExportHost::install(this); }
    ~RecordingExport() override { GraphExportHost::install(previous); }
    bool OnCommand(CGraphView&, int id) override
    {
        ids.push_back(id);
        return true;
    }
    bool OnUpdateCommand(CGraphView&, int, bool& enabled) override
    {
        enabled = true;
        return true;
    }
    std::vector<int> ids;
    GraphExportHost* previous = nullptr;
};

} // namespace

TEST(GraphContextMenu, ItemsByPlace)
{
    struct Case
    {
        const char* what;
        std::function<void(CGraphView::MenuFacts&)> set;
        int traces;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"legend entry of an extracted session", [](auto& f) { f.onTrace = true; }, 3,
         "1:Copy|-|" + kRangeItems},
        {"legend entry 2 of a modified session",
         [](auto& f) {
             f.onTrace = true;
             f.trace = 2;
             f.modifiedSession = true;
         },
         3, "3:Copy|-|" + kRangeItems + "|-|24:Delete Trace"},
        {"overlay, two traces, extracted, a gas copied", [](auto& f) { f.pasteAvailable = true; }, 2,
         kSettings + "|-|1:Copy CO @408#800000|2:Copy H2S @408#008000|20:Paste off @409"},
        {"overlay, modified, a gas copied",
         [](auto& f) {
             f.modifiedSession = true;
             f.pasteAvailable = true;
         },
         2, kSettings + "|-|1:Copy CO @408#800000|2:Copy H2S @408#008000|20:Paste @409"},
        {"overlay, modified, nothing copied", [](auto& f) { f.modifiedSession = true; }, 1,
         kSettings + "|-|1:Copy @408#800000|20:Paste off @409"},
        {"overlay without a displayed trace", [](auto& f) { f.modifiedSession = true; }, 0,
         kSettings + "|-|1:Copy off|20:Paste off @409"},
        {"separate layout", [](auto& f) { f.separate = true; }, 3, kSettings},
        {"mixed gases on relative date and time",
         [](auto& f) {
             f.mixedGases = true;
             f.timeAxisMode = 2;
             f.separate = true;
         },
         2, "21:Relative Time (0:0:0)|22:Relative Time (Date/Time) *|23:Actual Time|-|" + kSettings},
        {"mixed gases on actual time",
         [](auto& f) {
             f.mixedGases = true;
             f.separate = true;
         },
         2, "21:Relative Time (0:0:0)|22:Relative Time (Date/Time)|23:Actual Time *|-|" + kSettings},
        {"mixed gases with an unknown time-axis mode",
         [](auto& f) {
             f.mixedGases = true;
             f.timeAxisMode = 3;
             f.separate = true;
         },
         2, kSettings},
        {"mixed gases on a legend entry: no time items",
         [](auto& f) {
             f.mixedGases = true;
             f.onTrace = true;
         },
         2, "1:Copy|-|" + kRangeItems},
    };
    for (const Case& c : cases) {
        CGraphView::MenuFacts f = Facts(c.traces);
        c.set(f);
        EXPECT_EQ(Describe(CGraphView::ContextMenuItems(f)), c.expected) << c.what;
    }
}

TEST(GraphContextMenu, ATraceNameIsShownAsItStands)
{
    CGraphView::MenuFacts f = Facts(2);
    f.names[1] = QStringLiteral("H2S & CO");
    EXPECT_EQ(Describe(CGraphView::ContextMenuItems(f)),
              kSettings + "|-|1:Copy CO @408#800000|2:Copy H2S && CO @408#008000|20:Paste off @409");
}

TEST(GraphContextMenu, TwentyTracesOfferNineteenCopies)
{
    const std::vector<Item> items = CGraphView::ContextMenuItems(Facts(20));
    int copies = 0;
    for (const Item& i : items)
        copies += (i.id >= 1 && i.id <= 19) ? 1 : 0;
    EXPECT_EQ(copies, 19);
    EXPECT_EQ(items.back().id, 20); // "Paste" stays the last item, never a copy
}

TEST(GraphContextMenu, CopyMarkTakesTheTraceColour)
{
    const QImage mark = CGraphView::MenuBitmap(CGraphView::kCopyMark, qRgb(0, 128, 0)).toImage();
    const QImage black = CGraphView::MenuBitmap(CGraphView::kCopyMark, qRgb(0, 0, 0)).toImage();
    ASSERT_EQ(mark.size(), QSize(16, 16));
    int recoloured = 0, other = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb was = black.pixel(x, y);
            if (qAlpha(was) == 255 && (was & 0xFFFFFF) == 0) {
                ++recoloured;
                EXPECT_EQ(mark.pixel(x, y), qRgb(0, 128, 0));
            } else {
                other += mark.pixel(x, y) == was ? 0 : 1;
            }
        }
    EXPECT_GT(recoloured, 20);
    EXPECT_EQ(other, 0); // only the black changes
    EXPECT_FALSE(CGraphView::MenuBitmap(CGraphView::kPasteMark, 0).isNull());
}

// On a screen at twice or three times the scale, the menu draws each copy and paste mark as sharp as
// at the normal scale: each of the bitmap's pixels a square of one colour, not smoothed into its
// neighbours.
TEST(GraphContextMenu, MarksAreSharpOnAScaledScreen)
{
    CGraphView::MenuFacts facts;
    facts.names = {QStringLiteral("CO")};
    facts.colours = {qRgb(0, 128, 0)};
    facts.pasteAvailable = true;
    std::unique_ptr<QMenu> menu(CGraphView::BuildContextMenu(CGraphView::ContextMenuItems(facts), nullptr));
    int marks = 0;
    for (QAction* a : menu->actions()) {
        if (a->icon().isNull())
            continue;
        ++marks;
        const QImage normal =
            a->icon().pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(normal.size(), QSize(16, 16)) << a->text().toStdString();
        for (int scale : {2, 3}) {
            const QImage shown =
                a->icon().pixmap(QSize(16, 16), scale).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(shown.size(), QSize(16, 16) * scale) << a->text().toStdString();
            int smoothed = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    smoothed += shown.pixel(x, y) != normal.pixel(x / scale, y / scale);
            EXPECT_EQ(smoothed, 0) << a->text().toStdString() << " at " << scale;
        }
    }
    EXPECT_EQ(marks, 2); // Copy CO and Paste
}

TEST(GraphContextMenu, ModelReadsTheWindow)
{
    GraphViewFixture f(MixedGases());
    MenuTestHost host;
    f.session->SetAsExtracted(false);
    std::vector<Item> items = f.view->ContextMenuModel(false, 0);
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items[2].id, 23);
    EXPECT_TRUE(items[2].checked);      // actual time
    EXPECT_FALSE(items.back().enabled); // nothing copied yet

    host.copied = f.session->GetGas(2)->Clone();
    EXPECT_TRUE(f.view->ContextMenuModel(false, 0).back().enabled);

    // A session that already shows the most gases a window shows takes no paste.
    while (f.doc->GetGasCount() < CSessionDoc::kMaxGases)
        f.doc->AddGas(f.session->GetGas(2)->Clone());
    EXPECT_FALSE(f.view->ContextMenuModel(false, 0).back().enabled);
}

TEST(GraphContextMenu, CommandsChangeTheWindow)
{
    GraphViewFixture f(Gases({0, 0, 0}));
    MenuTestHost host;
    CGraphView& view = *f.view;

    // Copy from the elsewhere menu: displayed trace 1 into the slot.
    view.RunContextCommand(2, false, 0);
    ASSERT_TRUE(host.copied);
    EXPECT_EQ(host.copied->GetName(), f.session->GetGas(view.DisplayedTraces()[1]->gasIndex)->GetName());

    // Time-axis modes, each followed by the rebuild.
    for (const auto& [id, mode] : std::vector<std::pair<int, int>>{{21, 1}, {22, 2}, {23, 0}}) {
        view.RunContextCommand(id, false, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.State().options.timeAxisMode, mode) << id;
    }

    // "Change Range" arms the range drag on the entry's trace without a zoom box.
    view.RunContextCommand(27, true, 1);
    EXPECT_EQ(view.RangeChangeState(), 1);
    const CChart* chart = view.Chart(0);
    EXPECT_EQ(chart->GetInt(chartprop::ZoomStyle), 0);
    const QString banner = chart->GetTableCell(6, chartprop::TableCellText, 0, 1).toString();
    EXPECT_TRUE(banner.startsWith(QStringLiteral("Please select new range by dragging")))
        << banner.toStdString();

    // "Reset Range" goes back to the gas range and keeps the dragged limits.
    GraphTrace* t = view.DisplayedTraces()[1];
    t->userRangeType = 2;
    t->userMaximum = 40.0;
    t->userMinimum = 5.0;
    view.RunContextCommand(29, true, 1);
    EXPECT_EQ(t->userRangeType, 1);
    EXPECT_EQ(t->userMaximum, 40.0);
    EXPECT_EQ(t->userMinimum, 5.0);
    QCoreApplication::processEvents();

    // An extracted session keeps its gases: no delete, no paste.
    view.RunContextCommand(24, true, 0);
    view.RunContextCommand(20, false, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.doc->GetGasCount(), 3);

    // A trace no longer displayed, and a dismissed menu, do nothing.
    f.session->SetAsExtracted(false);
    view.RunContextCommand(24, true, 7);
    view.RunContextCommand(29, true, 7);
    view.RunContextCommand(0, false, 0);
    EXPECT_EQ(f.doc->GetGasCount(), 3);

    // Delete on a modified session removes the entry's gas.
    const QString kept = f.session->GetGas(view.DisplayedTraces()[0]->gasIndex)->GetName();
    view.RunContextCommand(24, true, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.doc->GetGasCount(), 2);
    EXPECT_EQ(f.session->GetGas(0)->GetName(), kept);
}

TEST(GraphContextMenu, SettingsAndExportCommands)
{
    GraphViewFixture f(Gases({0, 0}));
    MenuTestHost host;
    RecordingExport exporter;
    f.view->RunContextCommand(28, false, 0);
    EXPECT_EQ(exporter.ids, std::vector<int>{cmd::ID_EXPORT});
    for (const auto& [id, dialog] : std::vector<std::pair<int, const char*>>{
             {25, "CGraphOptionsDialog"}, {26, "CGraphStylesDialog"}, {30, "CGraphOptionsDialog"}}) {
        QString opened;
        CloseNextDialog(opened);
        f.view->RunContextCommand(id, id == 30, 1);
        EXPECT_EQ(opened.toStdString(), dialog) << id;
    }
}

// Copy in one window, paste into another: the pasted gas is the paste's own copy, so deleting it
// leaves the source window's gas and the slot as they were.
TEST(GraphContextMenu, CopyAndPasteBetweenWindows)
{
    GraphViewFixture source(Gases({0, 0}));
    GraphViewFixture target(Gases({0}));
    MenuTestHost host;
    target.session->SetAsExtracted(false);

    source.view->RunContextCommand(1, true, 1); // the entry's "Copy" of displayed trace 1
    ASSERT_TRUE(host.copied);
    const int readings = int(host.copied->GetReadings()->size());
    EXPECT_GT(readings, 0);

    target.view->RunContextCommand(20, false, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(target.doc->GetGasCount(), 2);
    const GasPtr pasted = target.doc->GetGas(1);
    EXPECT_NE(pasted.get(), host.copied.get());
    EXPECT_EQ(int(pasted->GetReadings()->size()), readings);
    ASSERT_EQ(target.view->DisplayedTraces().size(), 2u);

    // Delete the pasted trace again.
    int position = 0;
    while (target.view->DisplayedTraces()[std::size_t(position)]->gasIndex != 1)
        ++position;
    target.view->RunContextCommand(24, true, position);
    QCoreApplication::processEvents();
    EXPECT_EQ(target.doc->GetGasCount(), 1);
    EXPECT_EQ(source.doc->GetGasCount(), 2);
    EXPECT_EQ(int(host.copied->GetReadings()->size()), readings);
}

// The menu shown at the cursor: its items as the model says, and the chosen item run.
TEST(GraphContextMenu, ShownMenuRunsTheChosenItem)
{
    GraphViewFixture f(Gases({0, 0, 0}));
    MenuTestHost host;
    f.session->SetAsExtracted(false);
    host.copied = f.session->GetGas(0)->Clone();
    QStringList texts;
    QTimer::singleShot(50, [&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
        if (!dir.isEmpty())
            menu->grab().save(QDir(dir).filePath(QStringLiteral("graph_context_menu.png")));
        menu->close();
    });
    f.view->ShowContextMenu(false, 0);
    QStringList expected = {QStringLiteral("Options"), QStringLiteral("Styles"), QStringLiteral("-"),
                            QStringLiteral("Export..."), QStringLiteral("-")};
    for (const GraphTrace* t : f.view->DisplayedTraces())
        expected << QStringLiteral("Copy ") + t->name;
    expected << QStringLiteral("Paste");
    EXPECT_EQ(texts, expected);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.doc->GetGasCount(), 3); // dismissed: nothing pasted

    GraphViewFixture mixed(MixedGases());
    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
        if (!dir.isEmpty())
            menu->grab().save(QDir(dir).filePath(QStringLiteral("graph_context_menu_mixed.png")));
        for (QAction* a : menu->actions())
            if (a->data().toInt() == 22)
                menu->setActiveAction(a);
        if (menu->activeAction())
            QTest::keyClick(menu, Qt::Key_Return);
        else
            menu->close();
    });
    mixed.view->ShowContextMenu(false, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(mixed.view->State().options.timeAxisMode, 2);
}
