// The session details dialog: the text shown by the profile's choice, the choice written on OK only,
// the check box caption by language, the two hidden tables split at the marker, and printing them.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>

#include "controls/ControlId.h"
#include "export/ExportHost.h"
#include "export/SessionDetails.h"
#include "export/TextColumns.h"
#include "platform/Profile.h"
#include "tests/export/PdfPrintKit.h"

namespace {

const QString kSection = QStringLiteral("Main Graph Prefs");
const QString kEntry = QStringLiteral("Show Session Information for entire screen");

const QString kEntire = QStringLiteral("-INSTRUMENT DETAILS-\r\n\r\nInstrument Name:\tUnit 7\r\n\r\n"
                                       "*LOGGED*-ALARM LEVELS-\r\n\r\nCO\t\t35 PPM (High Non-Latching)\t\t"
                                       "50 PPM (High Latching)\r\n\r\n");
const QString kScreen = QStringLiteral("-SESSION DETAILS-\r\n\r\nScreen Start:\t01/02/2026 10:00:00\r\n");

class HelpTopicHost : public ExportHost
{
public:
    void SetHelpTopic(int topic) override { this->topic = topic; }
    int topic = -1;
};

QStringList Column(const QTableView* view, int column)
{
    QStringList out;
    const auto* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r, column)).toString();
    return out;
}

class SessionDetailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::DeleteEntry(kSection, kEntry);
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        previous = ExportHost::install(&host);
    }
    void TearDown() override { ExportHost::install(previous); }

    std::unique_ptr<CSessionDetails> Open()
    {
        auto dlg = std::make_unique<CSessionDetails>();
        dlg->m_entireSessionText = kEntire;
        dlg->m_screenDataText = kScreen;
        dlg->show();
        return dlg;
    }

    HelpTopicHost host;
    ExportHost* previous = nullptr;
};

} // namespace

TEST_F(SessionDetailsTest, TheProfileChoosesTheTextAndOkAloneWritesTheChoice)
{
    Profile::WriteInt(kSection, kEntry, 1);
    auto dlg = Open();
    auto* box = FindControlAs<QCheckBox>(dlg.get(), CSessionDetails::kScreenOnlyId);
    auto* edit = FindControlAs<QTextEdit>(dlg.get(), CSessionDetails::kTextId);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(edit->toPlainText(), QString(kScreen).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(host.topic, CSessionDetails::kHelpTopic);

    box->click(); // unticked: the entire-session text, without the marker
    EXPECT_EQ(dlg->ShownText(), QString(kEntire).remove(QStringLiteral("*LOGGED*")));
    dlg->reject();
    EXPECT_EQ(Profile::GetInt(kSection, kEntry, 9), 1); // Cancel or the close box change nothing

    auto again = Open();
    FindControlAs<QCheckBox>(again.get(), CSessionDetails::kScreenOnlyId)->click();
    FindControlAs<QPushButton>(again.get(), CSessionDetails::kOkId)->click();
    EXPECT_EQ(Profile::GetInt(kSection, kEntry, 9), 0);
}

TEST_F(SessionDetailsTest, CheckBoxCaptionFollowsTheLanguageNumber)
{
    struct Case
    {
        int language;
        QString caption;
    } cases[] = {
        {0, QStringLiteral("Show Screen Data Only")},
        {2, QStringLiteral("Nur Bildschirmdaten zeigen")},
        {3, QStringLiteral("Seulement Ecran Donnée")},
        {5, QStringLiteral("Show Screen Data Only")},
        {6, QStringLiteral("Mostrar datos en la pantalla solamente")},
        {7, QStringLiteral("Show Screen Data only")}, // the dialog's own caption
    };
    for (const Case& c : cases) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), c.language);
        auto dlg = Open();
        EXPECT_EQ(FindControlAs<QCheckBox>(dlg.get(), CSessionDetails::kScreenOnlyId)->text(), c.caption)
            << c.language;
    }
}

TEST_F(SessionDetailsTest, TablesSplitAtTheMarkerAndRefillWhenTheChoiceChanges)
{
    auto dlg = Open();
    const QTableView* upper = dlg->UpperList();
    const QTableView* lower = dlg->LowerList();
    EXPECT_FALSE(upper->isVisible());
    EXPECT_EQ(Column(upper, 0), (QStringList{QStringLiteral("-INSTRUMENT DETAILS-"), QString(),
                                             QStringLiteral("Instrument Name:"), QString()}));
    EXPECT_EQ(Column(upper, 1).value(2), QStringLiteral("Unit 7"));
    EXPECT_EQ(Column(lower, 0),
              (QStringList{QStringLiteral("-ALARM LEVELS-"), QString(), QStringLiteral("CO"), QString()}));
    EXPECT_EQ(Column(lower, 2).value(2), QStringLiteral("50 PPM (High Latching)"));

    FindControlAs<QCheckBox>(dlg.get(), CSessionDetails::kScreenOnlyId)->click();
    EXPECT_EQ(upper->model()->rowCount(), 3);
    EXPECT_EQ(lower->model()->rowCount(), 0); // no marker: the lower table stays empty
    EXPECT_EQ(Column(upper, 1).value(2), QStringLiteral("01/02/2026 10:00:00"));
}

TEST_F(SessionDetailsTest, PrintGivesBothTablesUnderTheDialogTitle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("details.pdf"));
    PdfPrinterSource source(path);
    auto dlg = Open();
    FindControlAs<QPushButton>(dlg.get(), CSessionDetails::kPrintId)->click();
    ASSERT_EQ(PdfPages(path), 1);
    const QString text = PdfText(path);
    for (const char* needle : {"Session Details", "Page 1 of 1", "Instrument Name:", "Unit 7",
                               "-ALARM LEVELS-", "35 PPM (High Non-Latching)", "50 PPM (High Latching)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(needle))) << needle;
    EXPECT_LT(text.indexOf(QStringLiteral("Unit 7")), text.indexOf(QStringLiteral("-ALARM LEVELS-")));
    EXPECT_FALSE(text.contains(QStringLiteral("*LOGGED*")));
    EXPECT_EQ(ListPageFaults(path, QStringLiteral("session-details")), QString());
}

// The printout as a user reads it: a file name and an alarm level's kind are printed whole, not cut
// off at their cell's right border. A glyph cut in half keeps its place in the PDF's text, so besides
// the words' texts the test looks at the pixels: the last part of each word's box must hold the
// word's own ink, not only the cell's border line.
TEST_F(SessionDetailsTest, PrintedCellsShowTheirLongestTextsWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("details.pdf"));
    PdfPrinterSource source(path);
    auto dlg = std::make_unique<CSessionDetails>();
    const QString text =
        QStringLiteral("-SESSION DETAILS-\r\n\r\n"
                       "File Name:\t/tmp/site/data/qrgFiles/20261213_QR01063042_01_Session_3.qrg\r\n"
                       "Session Name:\t20261213_QR01063042_01: Session 3\r\n\r\n"
                       "*LOGGED*-ALARM LEVELS-\r\n\r\n"
                       "CO\t\t35.0 PPM (High Non-Latching)\r\n"
                       "O2\t\t19.5 %VOL (Low Non-Latching)\r\n"
                       "CH4\t\tPeak High:   26.2 %LEL\t13 Dec 2026 18:59:00\r\n\r\n");
    dlg->m_entireSessionText = text;
    dlg->m_screenDataText = text;
    dlg->show();
    FindControlAs<QPushButton>(dlg.get(), CSessionDetails::kPrintId)->click();
    ASSERT_EQ(PdfPages(path), 1);

    constexpr int kDpi = 200;
    const QImage page = PdfPageImage(path, 1, kDpi);
    ASSERT_FALSE(page.isNull());
    const PdfPageWords words = PdfWords(path, 1);
    for (const char* last :
         {"/tmp/site/data/qrgFiles/20261213_QR01063042_01_Session_3.qrg", "Non-Latching)", "18:59:00"}) {
        // A glyph wholly past the border is left out of the PDF: find the word by its start.
        const QString whole = QString::fromUtf8(last);
        const auto word = std::find_if(words.words.begin(), words.words.end(), [&](const PdfWord& w) {
            return w.text.size() >= 8 && whole.startsWith(w.text.left(8));
        });
        ASSERT_NE(word, words.words.end()) << last;
        EXPECT_EQ(word->text, whole);
        const double scale = kDpi / 72.0;
        const QRectF box(word->box.topLeft() * scale, word->box.size() * scale);
        // The last fifth of the word, less a pixel at the top and bottom (the row lines).
        const QRect tail =
            QRectF(box.right() - box.width() / 5, box.top() + 1, box.width() / 5, box.height() - 2)
                .toAlignedRect();
        EXPECT_GT(FindInk(page, tail, IsDark).pixels, 10) << last << " is cut at its cell's border";
    }
}

// A session file kept under a user's data folder has a path wider than the page can give its cell:
// the printout still shows the path to its file name, in narrower letters, and inside the table; a
// path too long for even that keeps its start and its file name, with its middle left out.
TEST_F(SessionDetailsTest, PrintedPathsWiderThanThePageKeepTheirFileName)
{
    const QString file = QStringLiteral("20261213_QR01063042_01_Session_3.qrg");
    struct Case
    {
        const char* name;
        QString path;
        bool whole; // printed whole, else with its middle left out
    };
    const std::vector<Case> cases = {
        {"home folder",
         QStringLiteral("/home/technician.service/.local/share/Trelvix/site-records/north-shaft/"
                        "longwall-3/qrgFiles/") +
             file,
         true},
        {"absurdly deep",
         QStringLiteral("/srv") + QStringLiteral("/archive-level").repeated(40) + QLatin1Char('/') + file,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.pdf"));
        PdfPrinterSource source(path);
        auto dlg = std::make_unique<CSessionDetails>();
        dlg->m_entireSessionText =
            QStringLiteral("-SESSION DETAILS-\r\n\r\nFile Name:\t") + c.path +
            QStringLiteral("\r\nSession Name:\t20261213_QR01063042_01: Session 3\r\n\r\n");
        dlg->m_screenDataText = dlg->m_entireSessionText;
        dlg->show();
        FindControlAs<QPushButton>(dlg.get(), CSessionDetails::kPrintId)->click();
        ASSERT_EQ(PdfPages(path), 1);
        EXPECT_EQ(ListPageFaults(path, QStringLiteral("session-details-long-path")).toStdString(), "");

        const PdfPageWords words = PdfWords(path, 1);
        const auto word = std::find_if(words.words.begin(), words.words.end(),
                                       [&](const PdfWord& w) { return w.text.startsWith(c.path.left(12)); });
        ASSERT_NE(word, words.words.end());
        if (c.whole) {
            EXPECT_EQ(word->text.toStdString(), c.path.toStdString());
        } else {
            EXPECT_TRUE(word->text.endsWith(file)) << word->text.toStdString();
            EXPECT_LT(word->text.size(), c.path.size());
        }
        // The word's last part holds its own ink: the file name is not cut at the cell's border.
        constexpr int kDpi = 200;
        const QImage page = PdfPageImage(path, 1, kDpi);
        ASSERT_FALSE(page.isNull());
        const double scale = kDpi / 72.0;
        const QRectF box(word->box.topLeft() * scale, word->box.size() * scale);
        const QRect tail =
            QRectF(box.right() - box.width() / 20, box.top() + 1, box.width() / 20, box.height() - 2)
                .toAlignedRect();
        EXPECT_GT(FindInk(page, tail, IsDark).pixels, 10) << "the file name is cut at its cell's border";
    }
}

TEST_F(SessionDetailsTest, TheWidestLineIsReadWholeWithoutScrollingSideways)
{
    // A peak line after a gas name longer than one tab stop, drawn out with digits until it
    // outgrows the box's least width (the dates of a peak line lay there, cut, on a real screen).
    CSessionDetails probe; // the box's font as the dialog shows it
    probe.show();
    const auto* probeEdit = FindControlAs<QTextEdit>(&probe, CSessionDetails::kTextId);
    const QFont font = probeEdit->document()->defaultFont();
    probe.hide();
    QString peak = QStringLiteral("Battery Volts\t\tPeak High:  4.100 V \t\t13 Dec 2026 20:03:30");
    while (CSessionDetails::TextWidth(peak, font) < CSessionDetails::kTextMinimumWidth + 20)
        peak += QLatin1Char('0');
    auto dlg = std::make_unique<CSessionDetails>();
    dlg->m_entireSessionText = QStringLiteral("-PEAK VALUES-\r\n\r\n") + peak + QStringLiteral("\r\n");
    dlg->m_screenDataText = dlg->m_entireSessionText;
    dlg->show();
    QApplication::processEvents();
    auto* edit = FindControlAs<QTextEdit>(dlg.get(), CSessionDetails::kTextId);
    const int width = CSessionDetails::TextWidth(peak, edit->document()->defaultFont());
    ASSERT_LT(width + 60, dlg->screen()->availableGeometry().width() - 80) << "the line fits on the screen";
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0)
        << "text " << width << " viewport " << edit->viewport()->width();
    EXPECT_GE(edit->viewport()->width(), width);

    // A line wider than the screen: the dialog stays on the screen and the box scrolls.
    auto wide = std::make_unique<CSessionDetails>();
    wide->m_entireSessionText = QString(400, QLatin1Char('W'));
    wide->m_screenDataText = wide->m_entireSessionText;
    wide->show();
    QApplication::processEvents();
    EXPECT_LE(wide->width(), wide->screen()->availableGeometry().width());
}

// A box that opens with its frame off the screen (placed over its window on a small screen or at
// large text, its title bar above the screen's top, or taller than the screen) is brought onto the
// screen whole, so that its title bar, Print and OK are in reach.
TEST_F(SessionDetailsTest, ABoxOpenedOffTheScreenIsBroughtOntoIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* name;
        QPoint at;
        int extraHeight; // over the screen's
    } cases[] = {{"its title bar above the screen", area.topLeft() + QPoint(20, -60), -1},
                 {"past the bottom", area.bottomLeft() + QPoint(20, -100), -1},
                 {"taller than the screen", area.topLeft() + QPoint(20, 10), 200}};
    for (const Case& c : cases) {
        auto dlg = std::make_unique<CSessionDetails>();
        dlg->m_entireSessionText = kEntire;
        dlg->m_screenDataText = kScreen;
        if (c.extraHeight >= 0)
            dlg->resize(dlg->sizeHint().width(), area.height() + c.extraHeight);
        dlg->move(c.at);
        dlg->show();
        // The fit waits for the window's frame: up to a few seconds on a loaded machine.
        const auto inside = [&] { return area.contains(dlg->frameGeometry()); };
        QElapsedTimer waited;
        waited.start();
        while (!inside() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(inside()) << c.name << ": " << dlg->frameGeometry().x() << "," << dlg->frameGeometry().y()
                              << " " << dlg->frameGeometry().width() << "x" << dlg->frameGeometry().height();
        for (const QPushButton* b : dlg->findChildren<QPushButton*>())
            EXPECT_TRUE(area.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                << c.name << ": " << b->text().toStdString();
    }
}

// Columns of a table from its widest cells, ten pixels a character, a gap of 5: a run of tabs is one
// column step, a blank line starts a new table, a line without a tab sets no column.
TEST(SessionDetailsTextWidth, ARunOfTabsIsOneColumnStepAndColumnsFollowTheWidestCell)
{
    const TextColumns::Width width = [](const QString& s) { return qreal(10 * s.size()); };
    struct Case
    {
        const char* name;
        QStringList lines;
        std::vector<std::vector<qreal>> starts; // per line
        qreal widest;
    };
    const std::vector<Case> cases = {
        {"one line", {QStringLiteral("ab")}, {{0}}, 20},
        {"one tab", {QStringLiteral("ab\tab")}, {{0, 25}}, 45},
        {"a run of tabs is one step", {QStringLiteral("ab\t\tab"), QStringLiteral("ab")}, {{0, 25}, {0}}, 45},
        {"leading tabs", {QStringLiteral("\tab")}, {{0, 5}}, 25},
        {"widest first cell sets the column",
         {QStringLiteral("H2S\t\tPeak\t\td"), QStringLiteral("Battery Volts\t\tPeak High\td"),
          QStringLiteral("Serial Number:QR1")},
         {{0, 135, 230}, {0, 135, 230}, {0}},
         240},
        {"a blank line starts a new table",
         {QStringLiteral("Instrument Switched On\t\td"), QString(), QStringLiteral("Log Stop\t\td")},
         {{0, 225}, {0}, {0, 85}},
         235},
        {"trailing tabs end at the next column",
         {QStringLiteral("CO\t\tabc\t"), QStringLiteral("O2\tab\tabcd\t")},
         {{0, 25, 60}, {0, 25, 60, 105}},
         105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextColumns::Line> layout = TextColumns::Layout(c.lines, width, 5);
        ASSERT_EQ(layout.size(), c.starts.size());
        for (std::size_t l = 0; l < layout.size(); ++l)
            EXPECT_EQ(layout[l].cellStarts, c.starts[l]) << l;
        EXPECT_EQ(TextColumns::Widest(c.lines, width, 5), c.widest);
    }
    // Each tab lands on a stop of its own: the last of a run on the column, the others just short of it.
    const std::vector<TextColumns::Line> runs =
        TextColumns::Layout({QStringLiteral("ab\t\t\tab\tc")}, width, 5);
    ASSERT_EQ(runs[0].tabStops.size(), 4u);
    EXPECT_LT(runs[0].tabStops[0], runs[0].tabStops[1]);
    EXPECT_LT(runs[0].tabStops[1], runs[0].tabStops[2]);
    EXPECT_GT(runs[0].tabStops[0], 20); // past the cell before it
    EXPECT_EQ(runs[0].tabStops[2], 25);
    EXPECT_EQ(runs[0].tabStops[3], 50);
}
