// The graph options dialog offscreen, driven by control id on a temporary profile: the General
// page's round trip and its origin button, the pages a single- or mixed-origin session gets, the
// Range page's multi-row edits, rows per axis and stored defaults, the Overlay page's time-offset
// cells and in-place edit, and the two default buttons.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "controls/AxisListCtrl.h"
#include "graph/SessionDoc.h"
#include "graph/dialogs/GraphDialogRules.h"
#include "graph/dialogs/GraphOptionsDialog.h"
#include "graph/dialogs/GraphOptionsGeneralPage.h"
#include "graph/dialogs/GraphOptionsOverlayPage.h"
#include "graph/dialogs/GraphOptionsRangePage.h"
#include "graph/dialogs/OriginDlg.h"
#include "platform/CodePage.h"
#include "platform/ScriptedPrompt.h"
#include "tables/Translation.h"
#include "tests/graph/FakeGraphHost.h"
#include "tests/graph/dialogs/SettingsDialogKit.h"

using namespace settingskit;
using General = CGraphOptionsGeneralPage;
using Range = CGraphOptionsRangePage;
using Overlay = CGraphOptionsOverlayPage;

namespace {

void SetTitle(TextField<500>& field, const QString& text)
{
    CodePage::stringToField(text, field, GetLanguageCodePage());
}

QString Title(const TextField<500>& field)
{
    return CodePage::fieldToString(field, GetLanguageCodePage());
}

// A dialog filled as the view fills it, opened (without its modal loop).
struct OptionsFixture
{
    explicit OptionsFixture(int traces, bool mixed = false, int device = 140)
    {
        dlg.m_traces = Traces(traces);
        dlg.m_mixed = mixed;
        dlg.m_deviceCode = device;
        dlg.m_sessionStart = OleDateTime(2024, 3, 12, 8, 0, 0);
        dlg.m_options.relativeStart = dlg.m_sessionStart;
        SetTitle(dlg.m_options.mainTitle, QStringLiteral("Quorel 5400"));
        SetTitle(dlg.m_options.subTitle, QStringLiteral("Tank entry"));
        dlg.m_options.showGasStatistics = 1;
        dlg.m_options.statisticsScope = 1;
        dlg.m_gasAction.gasActionFlag = 1;
        dlg.m_gasAction.gasActionLevel = 12.5;
        dlg.m_gasAction.decayStartLevel = 3;
        dlg.m_gasAction.decayEndLevel = 40;
        dlg.m_gasAction.gasActionCount = 7;
        dlg.m_showAction = true;
        for (int a = 0; a < std::min(traces, 3); ++a)
            dlg.m_axes.push_back({float(100 * (a + 1)), QStringLiteral("Axis %1").arg(a), 1});
    }
    void Open()
    {
        dlg.OnInitDialog();
        dlg.resize(640, 520);
        dlg.show();
        QApplication::processEvents();
    }
    QWidget* Page(int i) const { return dlg.Sheet()->GetPage(i); }

    CleanProfile profile;
    FakeGraphHost host;
    CGraphOptionsDialog dlg;
};

} // namespace

TEST(GraphOptionsDialog, GeneralPageRoundTrip)
{
    OptionsFixture f(2);
    f.Open();
    QWidget* page = f.Page(0);
    Shot(f.dlg, QStringLiteral("options-general"));
    EXPECT_EQ(f.dlg.windowTitle(), QStringLiteral("Graph Options"));
    EXPECT_EQ(Ctl<QLabel>(&f.dlg, GraphSettingsDialog::IDC_RESTORE_LABEL)->text(),
              QStringLiteral("Restore Default Settings"));
    EXPECT_EQ(Ctl<QAbstractButton>(&f.dlg, GraphSettingsDialog::IDC_USE)->text(), QStringLiteral("Use"));
    EXPECT_EQ(Ctl<QLineEdit>(page, General::IDC_MAIN_TITLE)->text(), QStringLiteral("Quorel 5400"));
    EXPECT_TRUE(Ctl<QCheckBox>(page, General::IDC_SHOW_STATS)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(page, General::IDC_ENTIRE_SESSION)->isChecked());
    EXPECT_TRUE(Ctl<QWidget>(page, General::IDC_ACTION_GROUP)->isVisible());
    // The decay levels follow their check, the action level its own.
    EXPECT_TRUE(Ctl<QLineEdit>(page, General::IDC_ACTION_LEVEL)->isEnabled());
    EXPECT_FALSE(Ctl<QLineEdit>(page, General::IDC_DECAY_START)->isEnabled());
    Click(page, General::IDC_SENSOR_DECAY);
    Click(page, General::IDC_GAS_ACTION);
    EXPECT_TRUE(Ctl<QLineEdit>(page, General::IDC_DECAY_END)->isEnabled());
    EXPECT_FALSE(Ctl<QLineEdit>(page, General::IDC_ACTION_LEVEL)->isEnabled());

    Ctl<QLineEdit>(page, General::IDC_MAIN_TITLE)->setText(QStringLiteral("Pump room"));
    Ctl<QLineEdit>(page, General::IDC_SUB_TITLE)->setText(QString());
    Ctl<QLineEdit>(page, General::IDC_DECAY_END)->setText(QStringLiteral("45.5"));
    Click(page, General::IDC_SCREEN_DATA);
    Click(page, General::IDC_SUPPRESS_NEGATIVE);
    Click(&f.dlg, GraphSettingsDialog::IDC_USE);
    EXPECT_EQ(f.dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Title(f.dlg.m_options.mainTitle), QStringLiteral("Pump room"));
    EXPECT_EQ(Title(f.dlg.m_options.subTitle), QString());
    EXPECT_EQ(f.dlg.m_options.statisticsScope, 0);
    EXPECT_EQ(f.dlg.m_options.negativeSuppress, 1);
    EXPECT_EQ(f.dlg.m_gasAction.gasActionFlag, 0);
    EXPECT_EQ(f.dlg.m_gasAction.sensorDecayFlag, 1);
    EXPECT_DOUBLE_EQ(f.dlg.m_gasAction.decayEndLevel, 45.5);
    EXPECT_DOUBLE_EQ(f.dlg.m_gasAction.gasActionLevel, 12.5);
    EXPECT_EQ(f.dlg.m_gasAction.gasActionCount, 7); // left as it was
}

TEST(GraphOptionsDialog, ActionGroupHiddenWithoutAveragedData)
{
    OptionsFixture f(1);
    f.dlg.m_showAction = false;
    f.Open();
    EXPECT_FALSE(Ctl<QWidget>(f.Page(0), General::IDC_ACTION_GROUP)->isVisible());
}

TEST(GraphOptionsDialog, PagesOfSingleAndMixedOriginsAndHelpTopics)
{
    {
        OptionsFixture f(2);
        const GraphOptions before = f.dlg.m_options;
        f.dlg.m_traces[1]->timeOffset = 0.25;
        f.Open();
        EXPECT_EQ(f.dlg.Sheet()->GetPageCount(), 2);
        EXPECT_EQ(f.dlg.Sheet()->GetActiveIndex(), 0);
        EXPECT_EQ(f.host.helpTopic, 10);
        f.dlg.Sheet()->SetActivePage(1);
        EXPECT_EQ(f.host.helpTopic, 11);
        f.dlg.OnUse();
        // Time basis, origin date and offsets stay untouched.
        EXPECT_EQ(f.dlg.m_options.timeAxisMode, before.timeAxisMode);
        EXPECT_EQ(f.dlg.m_options.relativeStart, before.relativeStart);
        EXPECT_DOUBLE_EQ(f.dlg.m_traces[1]->timeOffset, 0.25);
    }
    {
        OptionsFixture f(2, true);
        f.dlg.m_page = CGraphOptionsDialog::OverlayPage;
        f.Open();
        EXPECT_EQ(f.dlg.Sheet()->GetPageCount(), 3);
        EXPECT_EQ(f.dlg.Sheet()->GetActiveIndex(), 2);
        EXPECT_EQ(f.host.helpTopic, 12);
        EXPECT_EQ(f.dlg.Sheet()->Tabs()->tabText(2), QStringLiteral("Overlay"));
    }
}

TEST(GraphOptionsDialog, OriginButtonTakesTheConfirmedStart)
{
    struct Case
    {
        Prompt::Answer answer;
        bool moved;
    };
    for (const Case c : {Case{Prompt::Answer::Yes, true}, Case{Prompt::Answer::No, false}}) {
        OptionsFixture f(1);
        f.Open();
        ScriptedPrompt prompt;
        prompt.queueAnswer(c.answer);
        OnModal([](QWidget* w) {
            auto* origin = qobject_cast<COriginDlg*>(w);
            ASSERT_NE(origin, nullptr);
            EXPECT_EQ(Ctl<QDateEdit>(origin, COriginDlg::IDC_DATE)->date(), QDate(2024, 3, 12));
            Ctl<QDateEdit>(origin, COriginDlg::IDC_DATE)->setDate(QDate(2024, 3, 11));
            Ctl<QTimeEdit>(origin, COriginDlg::IDC_TIME)->setTime(QTime(23, 30, 5));
            Click(origin, COriginDlg::IDC_SET);
        });
        Click(f.Page(0), General::IDC_ORIGIN);
        const OleDateTime expected =
            c.moved ? OleDateTime(2024, 3, 11, 23, 30, 5) : OleDateTime(2024, 3, 12, 8, 0, 0);
        EXPECT_EQ(f.dlg.m_sessionStart, expected);
        EXPECT_TRUE(f.dlg.m_sessionStart.isValid());
    }
}

TEST(GraphOptionsDialog, RangeEditsEverySelectedRow)
{
    OptionsFixture f(3);
    f.dlg.m_page = CGraphOptionsDialog::RangePage;
    f.Open();
    QWidget* page = f.Page(1);
    auto* list = Ctl<CAxisListCtrl>(page, Range::IDC_LIST);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("Gas 2"));
    Shot(f.dlg, QStringLiteral("options-range"));

    SelectRows(list, {0, 1});
    EXPECT_EQ(static_cast<Range*>(page)->SelectedRows(), QList<int>({0, 1}));
    Click(page, Range::IDC_USER_DEFINED);
    EXPECT_TRUE(Ctl<QLineEdit>(page, Range::IDC_MINIMUM)->isEnabled());
    Ctl<QLineEdit>(page, Range::IDC_MINIMUM)->setText(QStringLiteral("5"));
    Ctl<QLineEdit>(page, Range::IDC_MAXIMUM)->setText(QStringLiteral("50"));
    SelectRows(list, {2}); // a click on the third row
    for (int t : {0, 1}) {
        EXPECT_EQ(f.dlg.m_traces[std::size_t(t)]->userRangeType, 2) << t;
        EXPECT_DOUBLE_EQ(f.dlg.m_traces[std::size_t(t)]->userMinimum, 5.0) << t;
        EXPECT_DOUBLE_EQ(f.dlg.m_traces[std::size_t(t)]->userMaximum, 50.0) << t;
    }
    // The page now shows the third trace, its edits disabled for "Gas Range".
    EXPECT_TRUE(Ctl<QRadioButton>(page, Range::IDC_GAS_RANGE)->isChecked());
    EXPECT_FALSE(Ctl<QLineEdit>(page, Range::IDC_MAXIMUM)->isEnabled());
    EXPECT_EQ(Ctl<QLineEdit>(page, Range::IDC_MAXIMUM)->text(), QStringLiteral("102"));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Range Type"), QStringLiteral("Auto or Defined"), -1), 1);
    EXPECT_EQ(f.dlg.m_traces[2]->userRangeType, 1);

    // "Select All", then Automatic: "Use" stores it in every row.
    Click(page, Range::IDC_SELECT_ALL);
    Click(page, Range::IDC_AUTOMATIC);
    f.dlg.OnUse();
    for (const auto& t : f.dlg.m_traces)
        EXPECT_EQ(t->userRangeType, 0);
}

TEST(GraphOptionsDialog, RangeRowsStandForAxesWithManyTracesOrMixedOrigins)
{
    struct Case
    {
        int traces;
        bool mixed;
        int rows;
    };
    for (const Case c : {Case{6, false, 6}, Case{8, false, 3}, Case{2, true, 2}}) {
        OptionsFixture f(c.traces, c.mixed);
        f.dlg.m_axes.resize(std::size_t(c.rows == 6 ? 3 : c.rows));
        f.dlg.m_rangeRow = 1;
        f.Open();
        auto* list = Ctl<CAxisListCtrl>(f.Page(1), Range::IDC_LIST);
        EXPECT_EQ(list->topLevelItemCount(), c.rows) << c.traces;
        EXPECT_TRUE(list->topLevelItem(1)->isSelected());
        if (c.traces == 8) {
            EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Axis 1"));
            Shot(f.dlg, QStringLiteral("options-range-axes"));
        }
    }
}

TEST(GraphOptionsDialog, DefaultButtons)
{
    namespace k = graphkeys;
    const QString style = QString::fromLatin1(k::kStyle), prefs = QString::fromLatin1(k::kMainPrefs);
    OptionsFixture f(3, false, 134); // the "5300" entries
    f.Open();
    // "Restore Default Settings" on an empty profile.
    f.dlg.OnRestoreDefaults();
    for (const auto& t : f.dlg.m_traces) {
        EXPECT_EQ(t->userRangeType, 1);
        EXPECT_DOUBLE_EQ(t->userMaximum, 110.0);
        EXPECT_DOUBLE_EQ(t->userMinimum, 10.0);
    }
    QWidget* general = f.Page(0);
    EXPECT_TRUE(Ctl<QCheckBox>(general, General::IDC_SHOW_STATS)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(general, General::IDC_SCREEN_DATA)->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(general, General::IDC_SUPPRESS_NEGATIVE)->isChecked());

    // Another gas's stored entry (index 7) survives "Set as default".
    {
        std::vector<std::unique_ptr<GraphTrace>> other = Traces(8);
        other[7]->userRangeType = 2;
        other[7]->userMaximum = 999.0;
        graphdialogs::SaveRangeDefaults(134, {other[7].get()});
    }
    f.dlg.m_traces[1]->userRangeType = 0;
    SelectRows(Ctl<CAxisListCtrl>(f.Page(1), Range::IDC_LIST), {2});
    Click(f.Page(1), Range::IDC_USER_DEFINED);
    Ctl<QLineEdit>(f.Page(1), Range::IDC_MAXIMUM)->setText(QStringLiteral("75"));
    Click(general, General::IDC_SHOW_STATS);
    Click(general, General::IDC_ENTIRE_SESSION);
    Click(general, General::IDC_SUPPRESS_NEGATIVE);
    Click(&f.dlg, GraphSettingsDialog::IDC_SET_AS_DEFAULT);
    EXPECT_FALSE(f.dlg.isHidden()); // stays open

    EXPECT_EQ(Profile::GetBinary(style, QStringLiteral("Trace User Range Type 5300")).size(), 80);
    EXPECT_EQ(Profile::GetBinary(style, QStringLiteral("Trace User Max Range 5300")).size(), 160);
    EXPECT_EQ(Profile::GetBinary(style, QStringLiteral("Trace User Min Range 5300")).size(), 160);
    const graphdialogs::RangeDefaults d = graphdialogs::ReadRangeDefaults(134);
    EXPECT_EQ(d.type[1], 0);
    EXPECT_EQ(d.type[2], 2);
    EXPECT_DOUBLE_EQ(d.maximum[2], 75.0);
    EXPECT_EQ(d.type[7], 2);
    EXPECT_DOUBLE_EQ(d.maximum[7], 999.0);
    EXPECT_EQ(Profile::GetInt(prefs, QString::fromLatin1(k::kShowGasStatistics), -1), 0);
    EXPECT_EQ(Profile::GetInt(prefs, QString::fromLatin1(k::kStatsEntireSession), -1), 0);
    EXPECT_EQ(Profile::GetInt(prefs, QString::fromLatin1(k::kNegativeSuppress), -1), 1);

    // Restoring now reads them back.
    f.dlg.m_traces[2]->userMaximum = 1.0;
    f.dlg.OnRestoreDefaults();
    EXPECT_DOUBLE_EQ(f.dlg.m_traces[2]->userMaximum, 75.0);
    EXPECT_TRUE(Ctl<QRadioButton>(general, General::IDC_ENTIRE_SESSION)->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(general, General::IDC_SHOW_STATS)->isChecked());
}

TEST(GraphOptionsDialog, OverlayOffsetsTimeBasisAndSingleAxis)
{
    OptionsFixture f(3, true);
    f.dlg.m_options.timeAxisMode = 1;
    f.dlg.m_traces[0]->timeOffset = -(1.0 + 2.0 / 24.0);
    f.dlg.m_traces[2]->timeOffset = 3.0 / 86400.0;
    f.dlg.m_page = CGraphOptionsDialog::OverlayPage;
    f.Open();
    QWidget* page = f.Page(2);
    auto* overlay = static_cast<Overlay*>(page);
    QTreeWidget* list = overlay->List();
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << list->topLevelItem(r)->text(c);
        return cells.join(QLatin1Char(','));
    };
    EXPECT_EQ(row(0), QStringLiteral("Gas 0,-1,-2,0,0"));
    EXPECT_EQ(row(2), QStringLiteral("Gas 2,0,0,0,3"));
    EXPECT_TRUE(Ctl<QRadioButton>(page, Overlay::IDC_RELATIVE)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(page, Overlay::IDC_FROM_ZERO)->isChecked());
    EXPECT_FALSE(Ctl<QDateEdit>(page, Overlay::IDC_START_DATE)->isEnabled());

    // In-place edit: 1 day and 25 hours; a name click does nothing; an emptied cell is 0.
    overlay->EditCell(1, 0);
    EXPECT_FALSE(overlay->CellEdit()->isVisible());
    overlay->EditCell(1, 1);
    ASSERT_TRUE(overlay->CellEdit()->isVisible());
    EXPECT_EQ(overlay->CellEdit()->selectedText(), QStringLiteral("0"));
    Shot(f.dlg, QStringLiteral("options-overlay"));
    overlay->CellEdit()->setText(QStringLiteral("1"));
    overlay->EditCell(1, 2); // moving on ends the first edit
    overlay->CellEdit()->setText(QStringLiteral("25"));
    overlay->EndCellEdit();
    overlay->EditCell(2, 4);
    overlay->CellEdit()->clear();
    overlay->EndCellEdit();
    EXPECT_EQ(row(1), QStringLiteral("Gas 1,1,25,0,0"));
    EXPECT_EQ(row(2), QStringLiteral("Gas 2,0,0,0,0"));

    Click(page, Overlay::IDC_FROM_START);
    EXPECT_TRUE(Ctl<QDateEdit>(page, Overlay::IDC_START_DATE)->isEnabled());
    Ctl<QDateEdit>(page, Overlay::IDC_START_DATE)->setDate(QDate(2024, 3, 10));
    Ctl<QTimeEdit>(page, Overlay::IDC_START_TIME)->setTime(QTime(6, 15, 0));
    Click(page, Overlay::IDC_SINGLE_AXIS);
    f.dlg.OnUse();
    EXPECT_DOUBLE_EQ(f.dlg.m_traces[1]->timeOffset, 2.0 + 1.0 / 24.0);
    EXPECT_DOUBLE_EQ(f.dlg.m_traces[2]->timeOffset, 0.0);
    EXPECT_EQ(f.dlg.m_options.timeAxisMode, 2);
    EXPECT_EQ(f.dlg.m_options.relativeStart, OleDateTime(2024, 3, 10, 6, 15, 0));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Graph"), QStringLiteral("One Axis On Overlay"), -1), 1);

    // Opened again, the offset reads 2 days 1 hour.
    OptionsFixture again(2, true);
    again.dlg.m_traces[1]->timeOffset = f.dlg.m_traces[1]->timeOffset;
    again.Open();
    auto* second = static_cast<Overlay*>(again.Page(2));
    EXPECT_EQ(second->List()->topLevelItem(1)->text(1), QStringLiteral("2"));
    EXPECT_EQ(second->List()->topLevelItem(1)->text(2), QStringLiteral("1"));
}

TEST(GraphOptionsDialog, ActualTimeDisablesTheRelativeControls)
{
    OptionsFixture f(2, true);
    f.dlg.m_options.timeAxisMode = 2;
    f.Open();
    QWidget* page = f.Page(2);
    EXPECT_TRUE(Ctl<QDateEdit>(page, Overlay::IDC_START_DATE)->isEnabled());
    Click(page, Overlay::IDC_ACTUAL);
    EXPECT_FALSE(Ctl<QWidget>(page, Overlay::IDC_LIST)->isEnabled());
    EXPECT_FALSE(Ctl<QWidget>(page, Overlay::IDC_FROM_START)->isEnabled());
    f.dlg.OnUse();
    EXPECT_EQ(f.dlg.m_options.timeAxisMode, 0);
}

// The dialog opens with the keyboard focus on the first field of the page it opens on, not on "Use",
// and the field shows it; from a text field Enter still presses "Use", as in any dialog (a focused
// button takes its own Enter).
TEST(GraphOptionsDialog, OpensWithTheFocusOnTheFirstFieldOfItsPage)
{
    struct Case
    {
        const char* name;
        int page;
        int firstField;
        bool enterUses;
    };
    const Case cases[] = {
        {"General", CGraphOptionsDialog::GeneralPage, General::IDC_MAIN_TITLE, true},
        {"Range", CGraphOptionsDialog::RangePage, Range::IDC_SELECT_ALL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsFixture f(2);
        f.dlg.m_page = c.page;
        f.Open();
        f.dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dlg));
        QWidget* field = Ctl<QWidget>(f.Page(c.page), c.firstField);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
        auto* use = Ctl<QPushButton>(&f.dlg, GraphSettingsDialog::IDC_USE);
        EXPECT_FALSE(use->hasFocus());
        f.dlg.setAttribute(Qt::WA_KeyboardFocusChange);
        const QImage focused = field->grab().toImage();
        field->clearFocus();
        EXPECT_NE(field->grab().toImage(), focused) << "the focus is drawn on the field";
        if (!c.enterUses)
            continue;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(f.dlg.result(), int(QDialog::Accepted));
    }
}
