#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include "controls/ControlId.h"
#include "export/ExportHost.h"
#include "export/SpreadSheet.h"
#include "export/SpreadShtDelegate.h"
#include "export/SpreadShtList.h"
#include "export/TabulatedModel.h"
#include "export/TabulatedView.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

const OleDateTime kStart(2024, 3, 12, 8, 0, 0);

std::vector<GasPlan> ThreeGases(int gapAt = -1)
{
    std::vector<GasPlan> gases(3);
    for (GasPlan& g : gases)
        g.gapAt = gapAt;
    return gases;
}

long SecondsOfRow(const CSpreadSheet& sheet, int row)
{
    return std::lround((sheet.Model()->Times()[std::size_t(row)] - kStart.value()) * 86400.0);
}

// Acts on each modal dialog as it comes up, in order; a dialog is new once the one acted on before
// is gone or another is in front.
class ModalScript
{
public:
    explicit ModalScript(std::vector<std::function<void(QWidget*)>> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
    }
    int Done() const { return m_done; }

private:
    void Tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || (!m_last.isNull() && m_last.data() == w) ||
            m_done >= int(m_steps.size()))
            return;
        m_last = w;
        m_steps[std::size_t(m_done++)](w);
    }

    std::vector<std::function<void(QWidget*)>> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_done = 0;
};

void Shot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

class TabulatedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Profile::WriteInt(QStringLiteral("Spread Sheet Preferences"),
                          QStringLiteral("Spread Sheet Header Info"), 0);
    }
    ScriptedPrompt prompt;
};

} // namespace

// Columns and rows by the whole-session setting: every trace (a hidden one too) over every stored
// reading, or the shown traces over the first trace's zoom window with both ends included; a gap
// marker and its jump words are no rows and the rows after it move on by the coded jump.
TEST_F(TabulatedTest, ColumnsRowsAndTimes)
{
    GraphViewFixture f(ThreeGases(10));
    CGraphView& view = *f.view;
    view.DisplayedTraces()[1]->hidden = 1;
    const QString ppm = view.UnitsTexts()[0];

    view.State().options.statisticsScope = 1; // whole session
    {
        CSpreadSheet sheet;
        TabulatedView::Collect(view, sheet);
        sheet.FillRows();
        ASSERT_EQ(sheet.Model()->columnCount(), 5);
        EXPECT_EQ(sheet.Model()->headerData(3, Qt::Horizontal).toString(),
                  view.DisplayedTraces()[1]->name + QStringLiteral("-") + ppm);
        EXPECT_EQ(sheet.Model()->rowCount(), 97);
        EXPECT_EQ(SecondsOfRow(sheet, 9), 9 * 30);
        EXPECT_EQ(SecondsOfRow(sheet, 10), 10 * 30 + 3 * 10); // the jump words 0, 3
        EXPECT_EQ(SecondsOfRow(sheet, 11), 10 * 30 + 3 * 10 + 30);
        EXPECT_EQ(sheet.m_instrumentName, QStringLiteral("Quorel 5400"));
        EXPECT_EQ(sheet.m_sessionName, f.doc->GetDisplayName());
    }

    view.State().options.statisticsScope = 0; // the shown traces over the zoom window
    {
        CSpreadSheet sheet;
        TabulatedView::Collect(view, sheet);
        sheet.FillRows();
        EXPECT_EQ(sheet.Model()->columnCount(), 4);
        // The whole zoom window by its reading indexes (they count the marker and its words).
        const GraphTrace::ZoomEntry zoom = view.DisplayedTraces()[0]->GetCurrentZoom();
        OleDateTime a(std::max(zoom.xMin, f.doc->GetGasStartTime(0).value()));
        OleDateTime b(std::min(zoom.xMax, f.doc->GetGasEndTime(0).value()));
        const GasPtr gas = f.doc->GetGas(0);
        EXPECT_EQ(sheet.Model()->rowCount(), gas->TimeToIndex(b) - gas->TimeToIndex(a) + 1 - 3);
    }
}

TEST_F(TabulatedTest, ZoomedRowsIncludeBothEnds)
{
    GraphViewFixture f(ThreeGases());
    CGraphView& view = *f.view;
    view.State().options.statisticsScope = 0;
    GraphTrace* first = view.DisplayedTraces()[0];
    struct Case
    {
        int from, to; // reading indexes of the zoom window's ends
        int rows;
    } cases[] = {{20, 29, 10}, {0, 0, 1}, {50, 99, 50}};
    for (const Case& c : cases) {
        first->zoomLevel = 1;
        first->SetCurrentZoom((kStart + OleDateTimeSpan::fromSeconds(c.from * 30.0)).value(),
                              (kStart + OleDateTimeSpan::fromSeconds(c.to * 30.0)).value(), 0, 100);
        CSpreadSheet sheet;
        TabulatedView::Collect(view, sheet);
        sheet.FillRows();
        EXPECT_EQ(sheet.Model()->rowCount(), c.rows) << c.from << ".." << c.to;
        EXPECT_EQ(SecondsOfRow(sheet, 0), c.from * 30) << c.from;
    }
    // A window reaching past the gas is clamped to it, and the view keeps the clamped end.
    first->SetCurrentZoom((kStart + OleDateTimeSpan::fromSeconds(90 * 30.0)).value(),
                          (kStart + OleDateTimeSpan::fromSeconds(500 * 30.0)).value(), 0, 100);
    CSpreadSheet sheet;
    TabulatedView::Collect(view, sheet);
    sheet.FillRows();
    EXPECT_EQ(sheet.Model()->rowCount(), 10);
    EXPECT_NEAR(view.Ranges().visibleEnd.value(), f.doc->GetGasEndTime(0).value(), 1e-9);
}

// Negative suppression no longer turns the gap marker into a reading: the marker is found on the
// stored word, and the times after it move on by the jump.
TEST_F(TabulatedTest, GapUnderNegativeSuppression)
{
    std::vector<GasPlan> gases(1);
    gases[0].gapAt = 5;
    GraphViewFixture f(BuildGraphSession(gases, 1, 0));
    f.view->State().options.statisticsScope = 1;
    f.view->State().options.negativeSuppress = 1;
    CSpreadSheet sheet;
    TabulatedView::Collect(*f.view, sheet);
    sheet.FillRows();
    ASSERT_EQ(sheet.Model()->rowCount(), 97);
    EXPECT_EQ(SecondsOfRow(sheet, 5), 5 * 30 + 30);
    for (int r = 0; r < sheet.Model()->rowCount(); ++r)
        ASSERT_NE(sheet.Model()->CellText(r, 2), QStringLiteral("0.0")) << r; // no reading here is 0
}

// A session joined by an earlier join codes a gap as the marker and four count words (no decimal
// places: words in tenths, 160 and 10 are 16 + 256 = 272 readings missing): none of the five words is a
// row, and the rows after the gap move on by the readings missing.
TEST_F(TabulatedTest, AnEarlierJoinsGapIsNoRows)
{
    std::vector<GasPlan> gases(1);
    gases[0].readings = 12;
    SessionPtr session = BuildGraphSession(gases);
    Readings words = *session->GetGas(0)->GetReadings();
    const Readings gap = {Gas::kMarkerWord, 160, 10, 0, 0};
    std::copy(gap.begin(), gap.end(), words.begin() + 4);
    session->GetGas(0)->SetReadings(words);
    session->GetGas(0)->SetJoined(Gas::kJoined);
    session->SetJoinedPartIntervals({30});
    GraphViewFixture f(session);
    f.view->State().options.statisticsScope = 1;
    CSpreadSheet sheet;
    TabulatedView::Collect(*f.view, sheet);
    sheet.FillRows();
    ASSERT_EQ(sheet.Model()->rowCount(), 7);
    EXPECT_EQ(SecondsOfRow(sheet, 3), 3 * 30);
    EXPECT_EQ(SecondsOfRow(sheet, 4), (3 + 1 + 272) * 30);
    EXPECT_EQ(SecondsOfRow(sheet, 6), (3 + 1 + 272 + 2) * 30);
    for (int r = 0; r < 7; ++r)
        EXPECT_NE(sheet.Model()->CellText(r, 2), QStringLiteral("-3000")) << r;
}

// A session made by Join Sessions holds no serial of its own (it is a copy of the earliest part):
// the table's "Serial No." names the first part's unit, as the session information and the CSV header
// do, instead of a serial of zeros; a joined session with a serial of its own keeps it.
TEST_F(TabulatedTest, JoinedSessionNamesTheFirstPartsUnit)
{
    // Join Sessions makes a copy of the earliest part without its serial and device code (0).
    struct Case
    {
        const char* name;
        int family;
        int deviceCode;
        std::uint64_t ownSerial;
        std::vector<std::uint32_t> partSerials;
        const char* partCode;
        const char* expected;
    } cases[] = {
        {"as Join Sessions makes it", 7, 140, 0, {9312345, 9312346}, "140", "Quorel Type K7-Tlm 09312345"},
        {"with a serial of its own",
         7,
         140,
         9312399,
         {9312345, 9312346},
         "140",
         "Quorel Type K7-Tlm 09312399"},
        {"Type B as Join Sessions makes it", 2, 0, 0, {1063042, 1063043}, "128", "QR01063042"},
        {"Type B mini as Join Sessions makes it", 2, 0, 0, {1063042}, "130", "QM01063042"},
        {"Type B with a device code of its own", 2, 129, 0, {1063042}, "128", "QD01063042"}};
    for (const Case& c : cases) {
        std::vector<GasPlan> gases(1);
        SessionPtr session = BuildGraphSession(gases, c.family, c.deviceCode);
        session->GetGas(0)->SetFamily(c.family);
        session->SetSerialNumber(c.ownSerial);
        session->GetGas(0)->SetJoined(Gas::kJoined);
        session->SetJoinedPartSerials(c.partSerials);
        session->SetJoinedPartSampleCounts({50, 50});
        session->SetJoinedPartDeviceCodes({QString::fromLatin1(c.partCode), QStringLiteral("140")});
        session->SetJoinedPartIntervals({30, 30});
        session->MarkModified();
        GraphViewFixture f(session);
        f.view->State().options.statisticsScope = 1;
        CSpreadSheet sheet;
        TabulatedView::Collect(*f.view, sheet);
        EXPECT_TRUE(sheet.m_serialText.startsWith(QString::fromLatin1(c.expected)))
            << c.name << ": " << sheet.m_serialText.toStdString();
    }
}

// The dialog: over-range cells flagged and drawn yellow on red, copy with and without header info,
// no selection, the header-info choice kept on Close, the events and their sort.
TEST_F(TabulatedTest, DialogCopyFlagsAndEvents)
{
    std::vector<GasPlan> gases = ThreeGases();
    gases[0].range = 25;
    GraphViewFixture f(gases);
    CGraphView& view = *f.view;
    view.State().options.statisticsScope = 1;
    GraphLabel user, system, gas;
    user.text = QStringLiteral("my note");
    user.xValue = (kStart + OleDateTimeSpan::fromSeconds(600)).value();
    system.text = QStringLiteral("Power on");
    system.systemEventFlag = 1;
    system.xValue = (kStart + OleDateTimeSpan::fromSeconds(60)).value();
    gas.text = QStringLiteral("High\r\nalarm");
    gas.eventDetailFlag = 1;
    gas.xValue = (kStart + OleDateTimeSpan::fromSeconds(300)).value();
    view.DisplayedTraces()[0]->labels = {user, gas, system};

    CSpreadSheet sheet;
    TabulatedView::Collect(view, sheet);
    sheet.resize(900, 650);
    sheet.show();
    QCoreApplication::processEvents();
    Shot(sheet, "tabulated_view");

    // Gas 0 (readings 24 to 30 on a range of 25) goes over range; its cells are flagged exactly there.
    CSpreadShtList* list = sheet.List();
    const double range0 = f.doc->GetGasRangeMax(0);
    ASSERT_EQ(range0, 25.0);
    int over = -1;
    int plain = -1;
    for (int r = 0; r < sheet.Model()->rowCount(); ++r) {
        const bool above = sheet.Model()->CellText(r, 2).toDouble() > range0;
        ASSERT_EQ(list->IsFlagged(r, 2), above) << r;
        int& first = above ? over : plain;
        if (first < 0)
            first = r;
    }
    ASSERT_GE(over, 0);
    ASSERT_GE(plain, 0);
    for (int r : {over, plain}) {
        list->scrollTo(sheet.Model()->index(r, 2));
        QCoreApplication::processEvents();
        const QImage image = list->viewport()->grab().toImage();
        const QRect cell = list->visualRect(sheet.Model()->index(r, 2));
        EXPECT_EQ(image.pixelColor(cell.left() + 3, cell.top() + 3),
                  r == over ? SpreadShtDelegate::FlaggedBack() : QColor(Qt::white))
            << r;
    }

    // Copy.
    sheet.OnCopyToClipboard();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("No items were selected!\n"));
    auto* model = sheet.Model();
    list->selectionModel()->select(model->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(model->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString rows = QStringLiteral("Date\tTime\t");
    for (int c = 2; c < 5; ++c)
        rows += model->headerData(c, Qt::Horizontal).toString() + QStringLiteral("\t");
    rows += QStringLiteral("\r\n");
    for (int r : {0, 2}) {
        rows += model->CellText(r, 0) + QStringLiteral(" \t") + model->CellText(r, 1) + QStringLiteral("\t");
        for (int c = 2; c < 5; ++c)
            rows += model->CellText(r, c) + QStringLiteral("\t");
        rows += QStringLiteral("\r\n");
    }
    EXPECT_EQ(sheet.CopyText(), rows);
    FindControlAs<QCheckBox>(&sheet, CSpreadSheet::IDC_HEADER_INFO)->setChecked(true);
    const QString header =
        QStringLiteral("Instrument Name:\tQuorel 5400\r\nSerial No.:\t\t%1\r\n"
                       "Session Name:\t\t%2\r\nSession No.:\t\t%3\r\n\r\n")
            .arg(f.doc->GetInstrumentDescription(), f.doc->GetDisplayName(), f.doc->GetSessionName());
    EXPECT_EQ(sheet.CopyText(), header + rows);
    sheet.OnCopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), header + rows);

    // Events: the two event labels in time order, CR LF made a space; sorting by Type.
    QAbstractItemModel* events = sheet.Events()->model();
    ASSERT_EQ(events->rowCount(), 2);
    EXPECT_EQ(events->index(0, 1).data().toString(), QStringLiteral("SYSTEM"));
    EXPECT_EQ(events->index(1, 1).data().toString(), QStringLiteral("GAS"));
    EXPECT_EQ(events->index(1, 2).data().toString(), QStringLiteral("High alarm"));
    sheet.OnColumnClick(1); // the first click sorts descending
    EXPECT_EQ(events->index(0, 1).data().toString(), QStringLiteral("SYSTEM"));
    sheet.OnColumnClick(1);
    EXPECT_EQ(events->index(0, 1).data().toString(), QStringLiteral("GAS"));
    EXPECT_EQ(events->index(0, 2).data().toString(), QStringLiteral("High alarm"));
    sheet.OnColumnClick(0);
    EXPECT_EQ(events->index(0, 2).data().toString(), QStringLiteral("High alarm")); // descending by time

    // Print: both lists, the events under their heading.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    {
        PdfPrinterSource source(pdf);
        sheet.OnPrint();
    }
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("-EVENTS-"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Power on")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of")));
    EXPECT_EQ(ListPageFaults(pdf, QStringLiteral("tabulated")), QString());

    sheet.accept();
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Spread Sheet Preferences"),
                              QStringLiteral("Spread Sheet Header Info"), 0),
              1);
}

// An event's description in the events list is one line: a gas event's chart label ("H2S \n Inst.
// Hi non-Latch", a lone line feed) showed as "H2S" and an ellipsis.
TEST(TabulatedEvents, DescriptionIsOneLine)
{
    struct Case
    {
        const char* label;
        const char* shown;
    } cases[] = {{"High\r\nalarm", "High alarm"},
                 {"H2S \n Inst. Hi non-Latch", "H2S Inst. Hi non-Latch"},
                 {"Changed LEL gas\r\nto Methane", "Changed LEL gas to Methane"},
                 {"O2\t\r\n\tInst. Low Latch", "O2 Inst. Low Latch"},
                 {"two\r\rbreaks", "two  breaks"},
                 {"Log Stop", "Log Stop"},
                 {"kept  inner  spaces", "kept  inner  spaces"},
                 {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CSpreadSheet::EventDescriptionText(QString::fromLatin1(c.label)),
                  QString::fromLatin1(c.shown))
            << c.label;
}

// The header values are read whole: a long serial text (a K7's names the instrument range too)
// widens the dialog as it opens, up to the screen; what still does not fit keeps its whole text in
// the tool tip. (The test screen is 800 pixels wide: the dialog starts narrower to show the widening.)
TEST_F(TabulatedTest, HeaderValuesFitTheirPlace)
{
    GraphViewFixture f(ThreeGases());
    const int ids[] = {CSpreadSheet::IDC_INSTRUMENT, CSpreadSheet::IDC_SERIAL, CSpreadSheet::IDC_SESSION_NAME,
                       CSpreadSheet::IDC_SESSION_NUMBER};
    struct Case
    {
        const char* serial;
        bool fits; // on this screen
    } cases[] = {{"Quorel Type K7-Tlm 09312345", true},
                 {"Quorel Type K7-Tlm 09312345 Instrument Range 0-100PPM and more words than fit", false}};
    for (const Case& c : cases) {
        CSpreadSheet sheet;
        TabulatedView::Collect(*f.view, sheet);
        sheet.m_instrumentName = QStringLiteral("Digester 2");
        sheet.m_serialText = QString::fromLatin1(c.serial);
        sheet.resize(480, 640);
        sheet.show();
        QCoreApplication::processEvents();
        const QRect room = sheet.screen()->availableGeometry();
        EXPECT_GT(sheet.width(), 480) << c.serial;
        EXPECT_LE(sheet.width(), room.width()) << c.serial;
        EXPECT_TRUE(room.contains(sheet.geometry().topLeft())) << c.serial;
        for (int id : ids) {
            auto* value = FindControlAs<QLabel>(&sheet, id);
            ASSERT_NE(value, nullptr) << id;
            EXPECT_EQ(value->toolTip(), value->text()) << id;
            const bool whole = value->width() >= value->fontMetrics().horizontalAdvance(value->text());
            if (id != CSpreadSheet::IDC_SERIAL || c.fits) {
                EXPECT_TRUE(whole) << c.serial << ": " << value->text().toStdString();
            }
        }
        EXPECT_EQ(FindControlAs<QLabel>(&sheet, CSpreadSheet::IDC_SERIAL)->text(),
                  QString::fromLatin1(c.serial));
        sheet.reject();
    }
}

// The table opens at 820 x 640: on a smaller screen (a large one at twice the scale is a logical
// 960 x 540; the test screen is 800 x 600) it is made no larger than the screen, so that Close,
// Print and "Export as Csv" can be reached.
TEST_F(TabulatedTest, OnASmallScreenTheTableAndItsButtonsStayOnTheScreen)
{
    GraphViewFixture f(ThreeGases());
    CSpreadSheet sheet;
    TabulatedView::Collect(*f.view, sheet);
    sheet.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QRect room = sheet.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(sheet.frameGeometry()))
        << sheet.frameGeometry().width() << " x " << sheet.frameGeometry().height();
    for (int id : {CSpreadSheet::IDC_CLOSE, CSpreadSheet::IDC_PRINT, CSpreadSheet::IDC_EXPORT}) {
        auto* button = FindControlAs<QPushButton>(&sheet, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        EXPECT_TRUE(room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << id;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << id;
    }
    sheet.reject();
}

// "Export as Csv" closes the table, runs the export dialog and opens a freshly built table, whatever
// the export did; a window mixing instruments gets its message and no table.
TEST_F(TabulatedTest, ExportLoopAndMixedGases)
{
    GraphViewFixture f(ThreeGases());
    CGraphView& view = *f.view;
    view.State().options.statisticsScope = 0;
    std::vector<int> columns;
    ModalScript script({
        [&](QWidget* w) {
            auto* sheet = qobject_cast<CSpreadSheet*>(w);
            ASSERT_NE(sheet, nullptr);
            columns.push_back(sheet->Model()->columnCount());
            FindControlAs<QPushButton>(w, CSpreadSheet::IDC_EXPORT)->click();
        },
        [&](QWidget* w) {
            ASSERT_EQ(qobject_cast<CSpreadSheet*>(w), nullptr); // the export dialog
            view.DisplayedTraces()[2]->hidden = 1;              // the next table is built anew
            qobject_cast<QDialog*>(w)->reject();
        },
        [&](QWidget* w) {
            auto* sheet = qobject_cast<CSpreadSheet*>(w);
            ASSERT_NE(sheet, nullptr);
            columns.push_back(sheet->Model()->columnCount());
            FindControlAs<QPushButton>(w, CSpreadSheet::IDC_CLOSE)->click();
        },
    });
    TabulatedView::OnTabulatedView(view);
    EXPECT_EQ(script.Done(), 3);
    EXPECT_EQ(columns, (std::vector<int>{5, 4}));
    EXPECT_TRUE(prompt.calls().empty());

    const SessionPtr two = BuildGraphSession(std::vector<GasPlan>(2));
    two->GetGas(1)->SetOriginText(QStringLiteral("another unit")); // gases of two instruments
    GraphViewFixture mixed(two);
    ModalScript none({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    TabulatedView::OnTabulatedView(*mixed.view);
    EXPECT_EQ(none.Done(), 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(QStringLiteral("Data from different Quorels")));
}

// The over-range legend is hidden for language numbers 1, 4 and 5.
TEST_F(TabulatedTest, LegendByLanguage)
{
    GraphViewFixture f(ThreeGases());
    for (const auto& [language, shown] :
         {std::pair{0, true}, {1, false}, {2, true}, {4, false}, {5, false}}) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), language);
        CSpreadSheet sheet;
        TabulatedView::Collect(*f.view, sheet);
        sheet.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(FindControl(&sheet, CSpreadSheet::IDC_LEGEND)->isVisible(), shown) << language;
        EXPECT_EQ(FindControl(&sheet, CSpreadSheet::IDC_LEGEND_TEXT)->isVisible(), shown) << language;
        sheet.reject();
    }
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
}

// The program font, applied once the dialog is built, sizes the reading rows: at the smallest and the
// largest program font sizes every row is as tall as its text, so that no row's digits are cut or
// drawn over the next row's; and the events' type column is as wide as its texts.
TEST_F(TabulatedTest, RowsFitTheProgramFont)
{
    class FontHost : public ExportHost
    {
    public:
        explicit FontHost(int points) { font.setPointSize(points); }
        void ApplyLanguageFont(QWidget* window) override { window->setFont(font); }
        QFont font;
    };
    GraphViewFixture f(ThreeGases());
    for (int points : {1, 8, 14, 28}) {
        FontHost host(points);
        ExportHost* previous = ExportHost::install(&host);
        CSpreadSheet sheet;
        TabulatedView::Collect(*f.view, sheet);
        sheet.resize(900, 650);
        sheet.show();
        QCoreApplication::processEvents();
        if (points == 28)
            Shot(sheet, "tabulated_view_font28");
        CSpreadShtList* list = sheet.List();
        ASSERT_EQ(list->font().pointSize(), points);
        const QFontMetrics metrics(list->font());
        ASSERT_GT(sheet.Model()->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            const QRect cell = list->visualRect(sheet.Model()->index(r, 0));
            EXPECT_GE(cell.height(), metrics.height()) << points << " pt, row " << r;
        }
        // Row 1's date as drawn: its ink starts below the cell's top edge and ends above its bottom
        // edge, so nothing of it is cut off (a cut text inks the edge rows themselves).
        if (points >= 8) {
            const QImage image = list->viewport()->grab().toImage();
            const QRect one = list->visualRect(sheet.Model()->index(1, 0));
            int first = -1;
            int last = -1;
            for (int y = one.top(); y <= one.bottom(); ++y)
                for (int x = one.left() + 2; x < one.right() - 1; ++x)
                    if (qGray(image.pixel(x, y)) < 100) {
                        if (first < 0)
                            first = y;
                        last = y;
                        break;
                    }
            ASSERT_GE(first, 0) << points << " pt: row 1 shows its date";
            EXPECT_GT(first, one.top()) << points << " pt";
            EXPECT_LT(last, one.bottom()) << points << " pt";
        }
        // The events' type texts ("SYSTEM", "GAS") are read whole in their column.
        QTableView* events = sheet.Events();
        const QFontMetrics eventMetrics(events->font());
        ASSERT_GT(events->model()->rowCount(), 0);
        for (int r = 0; r < events->model()->rowCount(); ++r) {
            const QModelIndex type = events->model()->index(r, 1);
            EXPECT_GE(events->visualRect(type).width() - 6,
                      eventMetrics.horizontalAdvance(type.data().toString()))
                << points << " pt: " << type.data().toString().toStdString();
        }
        sheet.reject();
        ExportHost::install(previous);
    }
}
