#include "tests/export/csv/CsvFixture.h"

#include <QDir>

#include "tables/LocaleText.h"

#include "tests/platform/FileSizeLimit.h"

namespace {

const OleDateTime kStart(2024, 3, 12, 8, 0, 0);

double At(int seconds)
{
    return (kStart + OleDateTimeSpan::fromSeconds(seconds)).value();
}

SessionPtr TwoGases(int readings = 4)
{
    GasPlan a;
    a.readings = readings;
    a.name = QStringLiteral("Methane");
    GasPlan b = a;
    b.name = QStringLiteral("Oxygen");
    return BuildGraphSession({a, b});
}

QString Padded(const QString& text)
{
    return text.rightJustified(30, QLatin1Char(' '));
}

} // namespace

using CsvExportTest = CsvFixture;

// The whole session with the header, a hidden trace (kept, as the whole-session flag is set) and the
// events section: every byte of the file.
TEST_F(CsvExportTest, WholeSessionFileByteForByte)
{
    CsvExportInput in = Open(TwoGases());
    in.traces[1].hidden = true;
    in.chartLabels = {
        Label(At(60), QStringLiteral("user note"), 0, 0), Label(At(90), QStringLiteral("Alarm A"), 1, 0),
        Label(At(30), QStringLiteral("Gas B"), 0, 1), Label(At(60), QStringLiteral("Pump C"), 1, 0)};

    const CsvExportResult r = CsvExport::WriteCsvFile(path, false, in);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.rows, 4);

    QString text = QStringLiteral("INSTRUMENT DETAILS:-\r\n"
                                  "Serial Number:,00001234\r\n");
    text += QStringLiteral("Instrument Range: 0 to,%1\r\n").arg(Printf(doc->GetGasRangeMax(0), 1));
    text += QStringLiteral("Session No:,%1\r\n").arg(doc->GetSessionName());
    text += QStringLiteral("Session Name:,Site survey: Tank entry\r\n");
    text += QStringLiteral("Session Start:,%1\r\n").arg(Padded(QStringLiteral("12/03/2024 08:00:00")));
    text += QStringLiteral("Session End:,%1\r\n").arg(Padded(QStringLiteral("12/03/2024 08:02:00")));
    text += QStringLiteral("Date,Time,Trace 0 (PPM),Trace 1 (PPM),\r\n");
    const char* times[] = {"08:00:00", "08:00:30", "08:01:00", "08:01:30"};
    for (int k = 0; k < 4; ++k)
        text +=
            QStringLiteral("12/03/2024,%1,%2,%3,\r\n").arg(QLatin1String(times[k]), Cell(0, k), Cell(1, k));
    // Marked labels in time order (of two at one time the later collected first); the user's note is
    // not written.
    text += QStringLiteral("EVENTS:\r\n"
                           "08:00:30,12/03/2024,Gas B,\r\n"
                           "08:01:00,12/03/2024,Pump C,\r\n"
                           "08:01:30,12/03/2024,Alarm A,\r\n");
    EXPECT_EQ(ReadBytes(path), Plain(text));
    EXPECT_TRUE(prompt.calls().empty());
}

// The screen data: the zoom window's samples only, hidden traces left out, dates and times in the
// locale's forms; a window reaching before the gas's start is clamped and reported.
TEST_F(CsvExportTest, ScreenDataWritesTheZoomWindow)
{
    SetPref("Export Include Header", 0);
    SetPref("Export Include Events", 0);
    SetPref("Date Format", QStringLiteral("yyyy")); // not used for screen data
    struct Case
    {
        double from, to;
        int first, last;
        bool startClamped;
    } cases[] = {
        {At(30), At(60), 1, 2, false},
        {At(-3600), At(30), 0, 1, true},
    };
    for (const Case& c : cases) {
        CsvExportInput in = Open(TwoGases(6));
        in.wholeSession = false;
        in.traces[1].hidden = true;
        in.zoomXMin = c.from;
        in.zoomXMax = c.to;
        const CsvExportResult r = CsvExport::WriteCsvFile(path, false, in);
        QString text = QStringLiteral("Date,Time,Trace 0 (PPM),\r\n");
        for (int k = c.first; k <= c.last; ++k)
            text += QStringLiteral("12/03/2024,%1,%2,\r\n")
                        .arg(QStringLiteral("08:%1:%2")
                                 .arg(k / 2, 2, 10, QLatin1Char('0'))
                                 .arg(k % 2 * 30, 2, 10, QLatin1Char('0')),
                             Cell(0, k));
        EXPECT_EQ(ReadBytes(path), Plain(text)) << c.first;
        EXPECT_EQ(r.visibleStartSet, c.startClamped);
        if (c.startClamped) {
            EXPECT_EQ(r.visibleStart, doc->GetGasStartTime(0));
        }
    }
}

// A gap in the log (reading 3 is the marker, 4 and 5 its jump of 30 s): the marker and its words are
// no rows and never -3000; the gap is one row with empty reading cells at the time of the reading
// missing (08:01:30), and the readings after it carry the time the jump gives, zoomed or not. A gas
// without that gap shows empty cells on the gap's row and its own readings beside the others.
TEST_F(CsvExportTest, AGapIsOneEmptyRowAndMovesTheTimesAfterIt)
{
    SetPref("Export Include Header", 0);
    SetPref("Export Include Events", 0);
    GasPlan a;
    a.readings = 8;
    a.gapAt = 3;
    GasPlan b = a;
    b.gapAt = -1;
    {
        CsvExportInput in = Open(BuildGraphSession({a, b}));
        const CsvExportResult r = CsvExport::WriteCsvFile(path, false, in);
        EXPECT_EQ(r.rows, 5);
        QString text = QStringLiteral("Date,Time,Trace 0 (PPM),Trace 1 (PPM),\r\n");
        const auto row = [&](const char* time, int k) {
            text +=
                QStringLiteral("12/03/2024,%1,%2,%3,\r\n").arg(QLatin1String(time), Cell(0, k), Cell(1, k));
        };
        row("08:00:00", 0);
        row("08:00:30", 1);
        row("08:01:00", 2);
        text += QStringLiteral("12/03/2024,08:01:30,,,\r\n");
        row("08:02:00", 6);
        row("08:02:30", 7);
        EXPECT_EQ(ReadBytes(path), Plain(text)) << Decoded(ReadBytes(path));
    }
    {
        // Zoomed from 08:02:00: the first row is reading 6, not the word four steps in.
        CsvExportInput in = Open(BuildGraphSession({a}));
        in.wholeSession = false;
        in.zoomXMin = At(120);
        in.zoomXMax = At(150);
        CsvExport::WriteCsvFile(path, false, in);
        const QString text = QStringLiteral("Date,Time,Trace 0 (PPM),\r\n12/03/2024,08:02:00,%1,\r\n"
                                            "12/03/2024,08:02:30,%2,\r\n")
                                 .arg(Cell(0, 6), Cell(0, 7));
        EXPECT_EQ(ReadBytes(path), Plain(text)) << Decoded(ReadBytes(path));
    }
}

// Start bytes and separators by language; the date and time in one cell when not split.
TEST_F(CsvExportTest, StartBytesAndSeparatorByLanguage)
{
    SetPref("Export Include Header", 0);
    SetPref("Export Include Events", 0);
    SetPref("Export Split Date and Time", 0);
    Profile::WriteString(QStringLiteral("File"), QStringLiteral("Comma Separator 0"), QStringLiteral("|"));
    struct Case
    {
        int language;
        QByteArray start;
        QString separator;
    } cases[] = {
        {0, QByteArray(",,,\r", 4), "|"},     {1, QByteArray("\xFF\xFE", 2), "\t"},
        {2, QByteArray(",,,\r", 4), "|"},     {4, QByteArray("\xFF\xFE", 2), "\t"},
        {5, QByteArray("\xFF\xFE", 2), "\t"}, {6, QByteArray(",,,\r", 4), "|"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        CsvExportInput in = Open(TwoGases(1));
        ASSERT_TRUE(CsvExport::WriteCsvFile(path, false, in).written);
        const QString s = c.separator;
        const QString text = QStringLiteral("Date/Time") + s + "Trace 0 (PPM)" + s + "Trace 1 (PPM)" + s +
                             "\r\n" + "12/03/2024 08:00:00" + s + Cell(0, 0) + s + Cell(1, 0) + s + "\r\n";
        EXPECT_EQ(ReadBytes(path), c.start + Utf16(text)) << c.language;
    }
}

// Mining layout: five fixed columns matched by short name (two-letter names padded to three, as the
// mining names are), "--" for absent gases, other gases after them; hidden traces always present.
TEST_F(CsvExportTest, MiningColumns)
{
    SetPref("Export Include Header", 0);
    SetPref("Export Include Events", 0);
    const struct
    {
        QStringList names;
        QStringList titles;
        QList<int> gas;
    } table[] = {
        {{" CO", " O2"}, {"CH4", "Trace 0", " H2", " CO2", "Trace 1"}, {-1, 0, -1, -1, 1}},
        {{"CO2", " CO2"}, {"CH4", " CO", " H2", "Trace 0", " O2", "Trace 1"}, {-1, -1, -1, 0, -1, 1}},
        {{"XX", "CH4"}, {"Trace 1", " CO", " H2", " CO2", " O2", "Trace 0"}, {1, -1, -1, -1, -1, 0}},
        // The name tables' own short names (no padding) still fill the carbon monoxide and oxygen columns.
        {{"CO", "O2"}, {"CH4", "Trace 0", " H2", " CO2", "Trace 1"}, {-1, 0, -1, -1, 1}},
    };
    for (const auto& c : table) {
        std::vector<GasPlan> plans(2);
        for (int g = 0; g < 2; ++g) {
            plans[std::size_t(g)].readings = 2;
            plans[std::size_t(g)].name = c.names[g];
        }
        CsvExportInput in = Open(BuildGraphSession(plans));
        in.traces[0].hidden = true;
        ASSERT_TRUE(CsvExport::WriteCsvFile(path, true, in).written);
        QString text = QStringLiteral("Date,Time,");
        for (const QString& t : c.titles)
            text += t + ",";
        text += "\r\n";
        for (int k = 0; k < 2; ++k) {
            text += QStringLiteral("12/03/2024,08:00:%1,").arg(k * 30, 2, 10, QLatin1Char('0'));
            for (int g : c.gas)
                text += (g < 0 ? QStringLiteral("--") : Cell(g, k)) + ",";
            text += "\r\n";
        }
        EXPECT_EQ(ReadBytes(path), Plain(text)) << c.names.join('|').toStdString();
    }
}

// The chosen decimal separator replaces the locale's in readings only; a locale with a decimal comma
// gets ";" as its list separator and its comma kept; cells holding the separator or quotes are quoted.
TEST_F(CsvExportTest, DecimalSeparatorsAndQuoting)
{
    SetPref("Export Include Events", 1);
    struct Case
    {
        QLocale locale;
        QString chosenDecimal; // empty: the default
        QString separator;
        QChar point;
        QChar rangePoint;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), ",", ";", ',', '.'},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), ".", ",", '.', '.'},
        {QLocale(QLocale::German, QLocale::Germany), "", ";", ',', ','},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), ",", ",", ',', '.'}, // quoted cells
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        Profile::DeleteSection(QStringLiteral("File"));
        if (!c.chosenDecimal.isEmpty())
            Profile::WriteString(QStringLiteral("File"), QStringLiteral("Decimal Separator 0"),
                                 c.chosenDecimal);
        if (c.separator != LocaleText::ListSeparatorOf(c.locale))
            Profile::WriteString(QStringLiteral("File"), QStringLiteral("Comma Separator 0"), c.separator);
        SessionPtr session = TwoGases(2);
        session->GetGas(0)->SetDecimalPlaces(1);
        session->GetGas(1)->SetGasName(QStringLiteral("O2 \"cell\", top"));
        CsvExportInput in = Open(session);
        in.traces[1].name = doc->GetGasName(1);
        in.chartLabels = {Label(At(30), QStringLiteral("Line1\r\nLine2"), 1, 0)};
        ASSERT_TRUE(CsvExport::WriteCsvFile(path, false, in).written);
        const QByteArray bytes = ReadBytes(path);
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 4),
                                                (bytes.size() - 4) / 2);
        const QString s = c.separator;
        auto quoted = [&](const QString& cell) {
            return cell.contains(s) || cell.contains('"') || cell.contains('\n')
                       ? "\"" + QString(cell).replace("\"", "\"\"") + "\""
                       : cell;
        };
        const QString range = Printf(doc->GetGasRangeMax(0), 1).replace('.', c.rangePoint);
        EXPECT_TRUE(text.contains("Instrument Range: 0 to" + s + range + "\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(s + quoted("O2 \"cell\", top (PPM)") + s + "\r\n")) << text.toStdString();
        const QString row0 = "12/03/2024" + s + "08:00:00" + s + quoted(Cell(0, 0, c.point)) + s;
        EXPECT_TRUE(text.contains(row0)) << text.toStdString();
        EXPECT_TRUE(Cell(0, 0, c.point).contains(c.point));
        EXPECT_TRUE(text.contains(s + "\"Line1\r\nLine2\"" + s + "\r\n")) << text.toStdString();
    }
}

// A joined session: the rows of each part use that part's scaling (device code "140": family 2,
// others 1) up to the running total of the part counts, every cell of a row from one part.
TEST_F(CsvExportTest, JoinedPartsScaleByPart)
{
    SetPref("Export Include Header", 0);
    SetPref("Export Include Events", 0);
    SessionPtr session = TwoGases(6);
    session->GetGas(0)->SetJoined(1);
    session->SetJoinedPartSampleCounts({2, 3, 0});
    session->SetJoinedPartDeviceCodes({QStringLiteral("140"), QStringLiteral("7"), QStringLiteral("140")});
    session->SetJoinedPartIntervals({30, 30, 30});
    session->SetJoinedPartSerials({77, 78, 79});
    CsvExportInput in = Open(session);
    ASSERT_TRUE(CsvExport::WriteCsvFile(path, false, in).written);
    QString text = QStringLiteral("Date,Time,Trace 0 (PPM),Trace 1 (PPM),\r\n");
    const int familyOfRow[] = {2, 2, 1, 1, 1, 2}; // rows 0-1 part 1, 2-4 part 2, then part 3 ("140")
    for (int k = 0; k < 6; ++k) {
        text += QStringLiteral("12/03/2024,08:%1:%2,")
                    .arg(k / 2, 2, 10, QLatin1Char('0'))
                    .arg(k % 2 * 30, 2, 10, QLatin1Char('0'));
        for (int g = 0; g < 2; ++g)
            text += Printf(doc->GetReading(g, k, familyOfRow[k]), doc->GetGasDecimalPlaces(g)) + ",";
        text += "\r\n";
    }
    EXPECT_EQ(ReadBytes(path), Plain(text)) << Decoded(ReadBytes(path)) << "\n" << Decoded(Plain(text));
    // The joined header names the first part's serial.
    SetPref("Export Include Header", 1);
    ASSERT_TRUE(CsvExport::WriteCsvFile(path, false, in).written);
    EXPECT_TRUE(ReadBytes(path).contains(Utf16(QStringLiteral("Serial Number:,00000077\r\n"))));
}

// The serial of a joined session's header. Join Sessions makes a session that counts as changed (its
// gas was put in) and holds no serial of its own: the header still names the first part's unit, never
// "00000000"; a changed joined session that does hold a serial keeps it.
TEST_F(CsvExportTest, JoinedHeaderNamesAUnitEvenWhenTheJoinedSessionCountsAsChanged)
{
    SetPref("Export Include Events", 0);
    struct Case
    {
        const char* name;
        bool modified;
        std::uint64_t ownSerial;
        const char* expected;
    };
    const Case cases[] = {
        {"as joined and read back unchanged", false, 0, "00000077"},
        {"as Join Sessions makes it", true, 0, "00000077"},
        {"changed, with a serial of its own", true, 1234, "00001234"},
    };
    for (const Case& c : cases) {
        SessionPtr session = TwoGases(4);
        session->GetGas(0)->SetJoined(1);
        session->SetJoinedPartSampleCounts({2, 2});
        session->SetJoinedPartDeviceCodes({QStringLiteral("129"), QStringLiteral("129")});
        session->SetJoinedPartIntervals({30, 30});
        session->SetJoinedPartSerials({77, 78});
        session->SetSerialNumber(c.ownSerial);
        if (c.modified)
            session->MarkModified();
        CsvExportInput in = Open(session);
        ASSERT_TRUE(CsvExport::WriteCsvFile(path, false, in).written) << c.name;
        const QString line = QStringLiteral("Serial Number:,%1\r\n").arg(QLatin1String(c.expected));
        EXPECT_TRUE(ReadBytes(path).contains(Utf16(line))) << c.name << "\n" << Decoded(ReadBytes(path));
    }
}

// A target that cannot be written: the message, and an existing file stays byte for byte.
TEST_F(CsvExportTest, UnwritableTargetKeepsTheOldFile)
{
    const QByteArray before("the user's own export");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    CsvExportInput in = Open(TwoGases(2000));
    const bool written =
        WithFileSizeLimit(4096, [&] { return CsvExport::WriteCsvFile(path, false, in).written; });
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
    // A folder that does not exist.
    EXPECT_FALSE(CsvExport::WriteCsvFile(dir.filePath(QStringLiteral("missing/out.csv")), false, in).written);
    // Each message names the file and why it could not be written.
    const std::string missing = dir.filePath(QStringLiteral("missing/out.csv")).toStdString();
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[0].text.toStdString(),
              "Could not write to file!\n" + path.toStdString() + "\nNot every byte could be written");
    EXPECT_EQ(prompt.calls()[1].text.toStdString(),
              "Could not write to file!\n" + missing + "\nNo such file or directory");
}
