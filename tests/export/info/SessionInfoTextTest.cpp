// The session information text of in-memory sessions in a fake graph window: sections by family and
// mixed gases, the zoomed and whole texts, events inside the range, the gas-event merge order, the
// alarm items, the worked examples, and the Info command's dialog.
#include <gtest/gtest.h>

#include "tests/export/info/InfoFixture.h"

#include "export/SessionDetails.h"
#include "export/SessionInfoText.h"
#include "tables/NameTables.h"

using namespace SessionInfo;

namespace {

QString Whole(FakeInfoWindow& w)
{
    return BuildText(w, 1);
}

// The line of `text` that starts with `label`, without its line end; empty when there is none.
QString Line(const QString& text, const QString& label)
{
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(label))
            return line;
    }
    return QString();
}

} // namespace

TEST_F(InfoTest, SectionsFollowTheFamilyAndMixedGases)
{
    struct Case
    {
        const char* name;
        int family, device;
        bool instrument, statistics, alarms;
    } cases[] = {
        {"Type A", 1, 0, true, true, false},   {"Type B", 2, 128, true, true, true},
        {"Type D", 2, 133, true, true, false}, {"5300", 4, 0, true, false, true},
        {"5400", 6, 0, true, false, true},     {"K7", 7, 140, true, true, false},
    };
    for (const Case& c : cases) {
        MakeSession(window, c.family, c.device, {GasPlan()});
        const QString text = Whole(window);
        EXPECT_EQ(text.contains(QStringLiteral("-INSTRUMENT DETAILS-")), c.instrument) << c.name;
        EXPECT_EQ(text.contains(QStringLiteral("-GAS READING STATISTICS-")), c.statistics) << c.name;
        EXPECT_EQ(text.contains(QStringLiteral("-ALARM LEVELS-")), c.alarms) << c.name;
        for (const char* always :
             {"-SESSION DETAILS-", "\r\n*LOGGED*", "-PEAK VALUES-", "-SYSTEM EVENTS-", "-GAS EVENTS-"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(always))) << c.name << " " << always;
    }

    // Two gases from different files: no instrument, the fixed software version, no statistics, and
    // the text ends at the marker.
    GasPlan other;
    other.origin = QStringLiteral("other.qel");
    MakeSession(window, 2, 128, {GasPlan(), other});
    const QString mixed = Whole(window);
    EXPECT_FALSE(mixed.contains(QStringLiteral("-INSTRUMENT DETAILS-")));
    EXPECT_FALSE(mixed.contains(QStringLiteral("-GAS READING STATISTICS-")));
    EXPECT_TRUE(mixed.contains(QStringLiteral("Software Version:\t1.1.0\r\n")));
    EXPECT_TRUE(mixed.endsWith(QStringLiteral("\r\n*LOGGED*")));
}

TEST_F(InfoTest, InstrumentAndSessionDetailsOfAPlainSession)
{
    MakeSession(window, 2, 129, {GasPlan()});
    const QString text = Whole(window);
    const QString expected = QStringLiteral("-INSTRUMENT DETAILS-\r\n\r\n"
                                            "Instrument Name:\tTunnel 4\r\n"
                                            "Instrument Type:\tQuorel Detector - Type B\r\n"
                                            "Serial Number:\tQD00004711\r\n"
                                            "Firmware Version:\t31.2\r\n"
                                            "Last Calibrated:\t11/20/25\r\n\r\n\r\n"
                                            "-SESSION DETAILS-\r\n\r\n"
                                            "Session No.:\tSession 3\r\n"
                                            "File Name:\t(not saved)\r\n"
                                            "Parent Log File:\t/logs/unit7.qel\r\n"
                                            "Software Version:\t0.1.1 Build 23\r\n"
                                            "Session Name:\tUnit 7 log: Session 3\r\n"
                                            "Session Start:\t3/12/26 10:00:00 AM\r\n"
                                            "Session End:\t3/12/26 10:05:00 AM\r\n"
                                            "Session Duration:\t5 minutes 0 seconds \r\n"
                                            "Logging Interval:\t<60 s>\r\n"
                                            "Data Types Logged:\r\n\t\t");
    EXPECT_TRUE(text.startsWith(expected)) << text.left(expected.size() + 40).toStdString();

    // The year 2222 stands for an unknown calibration date; a saved file shows its path; a modified
    // session names each gas's origin instead of the session number and parent log.
    window.session->SetCalibrationDate(OleDateTime(2222, 2, 2, 0, 0, 0));
    window.window.filePath = QStringLiteral("/data/s3.qrg");
    window.session->MarkModified();
    const QString changed = Whole(window);
    EXPECT_EQ(Line(changed, QStringLiteral("Last Calibrated")), QStringLiteral("Last Calibrated:\tUnknown"));
    // A session built from copied traces carries no calibration date at all (the zero date).
    window.session->SetCalibrationDate(OleDateTime(0.0));
    EXPECT_EQ(Line(Whole(window), QStringLiteral("Last Calibrated")),
              QStringLiteral("Last Calibrated:\tUnknown"));
    EXPECT_EQ(Line(changed, QStringLiteral("File Name")), QStringLiteral("File Name:\t/data/s3.qrg"));
    EXPECT_FALSE(changed.contains(QStringLiteral("Session No.:")));
    EXPECT_FALSE(changed.contains(QStringLiteral("Parent Log File")));
    EXPECT_TRUE(changed.contains(window.window.traces[0].name +
                                 QStringLiteral(": \t\tOriginated from unit.qel\r\n")));
}

TEST_F(InfoTest, WholeSessionStatisticsAndTheirSwitches)
{
    MakeSession(window, 2, 128, {GasPlan()});
    window.window.gasActionOn = true;
    window.window.gasActionLevel = 25.0;
    window.window.wholeSessionPercent = 50;
    window.window.negativeSuppressOn = true;
    const QString text = Whole(window);
    EXPECT_TRUE(text.contains(QStringLiteral("Average Value:\t\t35.0 PPM\r\n"))); // 210 / 6 readings
    EXPECT_TRUE(text.contains(QStringLiteral("Minimum Value:\t\t10.0 PPM\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Maximum Value:\t\t60.0 PPM\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nGas Action  50.0% Over  25.0 PPM\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sensor Decay Applied:\tNo\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Negatives Suppressed:\t\tYes\r\n")));
    // Unzoomed, the screen text is the entire-session text and nothing is written back.
    EXPECT_EQ(BuildText(window, 0), text);
    EXPECT_TRUE(window.statisticsWindows.empty());

    window.window.gasActionOn = false;
    window.window.negativeSuppressOn = false;
    const QString off = Whole(window);
    EXPECT_TRUE(off.contains(QStringLiteral("Gas Action:\t\tNot Applied\r\n")));
    EXPECT_TRUE(off.contains(QStringLiteral("Negatives Suppressed:\tNo\r\n")));
}

TEST_F(InfoTest, ZoomedScreenTextCoversTheVisibleRangeOnly)
{
    GasPlan plan;
    // 10:00 .. 10:07 at one minute: 100, 200, gap marker and its jump words, 500, 600, 700.
    plan.readings = {100, 200, 0x8000, 0, 6, 500, 600, 700};
    MakeSession(window, 2, 128, {plan});
    SessionInfoTrace& t = window.window.traces[0];
    t.zoomLevel = 1;
    t.zoomXMin = At(10, 1).value();
    t.zoomXMax = At(10, 6).value();
    window.visibleStart = At(10, 1);
    window.visibleEnd = At(10, 6);
    window.window.gasActionOn = true;
    window.window.gasActionLevel = 30.0;
    Session& s = *window.session;
    s.AddLoggedEvent(EventPtr(new Event(8, 0, At(10, 0, 30), 2))); // before the range
    s.AddLoggedEvent(EventPtr(new Event(9, 0, At(10, 3), 2)));     // inside
    const QString inside = s.GetEvent(1)->GetDescription();
    const QString outside = s.GetEvent(0)->GetDescription();
    ASSERT_NE(inside, outside);

    const QString screen = BuildText(window, 0);
    EXPECT_TRUE(screen.contains(QStringLiteral("Screen Start:\t3/12/26 10:01:00 AM\r\n")));
    EXPECT_TRUE(screen.contains(QStringLiteral("Screen End:\t3/12/26 10:06:00 AM\r\n")));
    EXPECT_TRUE(screen.contains(QStringLiteral("Screen Duration:\t5 minutes 0 seconds \r\n")));
    // The readings are logged at 10:00, 10:01, then (the marker's slot 10:02 and its jump of 60 s)
    // 10:03, 10:04, 10:05. From the reading nearest 10:01 up to, not including, the one nearest
    // 10:06 (the last, at 10:05), the marker's three words no readings: 20, 50, 60.
    EXPECT_TRUE(screen.contains(QStringLiteral("Average Value:\t\t43.3 PPM\r\n"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("Minimum Value:\t\t20.0 PPM\r\n")));
    EXPECT_TRUE(screen.contains(QStringLiteral("Maximum Value:\t\t60.0 PPM\r\n")));
    EXPECT_TRUE(screen.contains(QStringLiteral("Gas Action  66.7% Over  30.0 PPM")));
    EXPECT_TRUE(screen.contains(inside + QStringLiteral("\t\t3/12/26 10:03:00 AM\r\n")));
    EXPECT_FALSE(screen.contains(outside + QStringLiteral("\t\t")));
    EXPECT_FALSE(screen.contains(QStringLiteral("Log Stop"))); // the session ends after the range
    ASSERT_EQ(window.statisticsWindows.size(), 1u);
    EXPECT_EQ(window.statisticsWindows[0].first.value(), At(10, 1).value());
    EXPECT_EQ(window.statisticsWindows[0].second.value(), At(10, 6).value());

    const QString whole = BuildText(window, 1);
    EXPECT_TRUE(whole.contains(QStringLiteral("Session Start:\t3/12/26 10:00:00 AM\r\n")));
    EXPECT_TRUE(whole.contains(outside + QStringLiteral("\t\t")));
    EXPECT_TRUE(whole.contains(QStringLiteral("Log Stop\t\t3/12/26 10:07:00 AM\r\n")));
    // The newest system event comes first.
    EXPECT_LT(whole.indexOf(inside + QStringLiteral("\t\t")),
              whole.indexOf(outside + QStringLiteral("\t\t")));
    EXPECT_EQ(window.statisticsWindows.size(), 1u);
}

TEST_F(InfoTest, ZoomWindowWithoutReadingsShowsDashes)
{
    GasPlan plan;
    plan.readings = {100, 0x8000, 0, 6, 500};
    MakeSession(window, 2, 128, {plan});
    SessionInfoTrace& t = window.window.traces[0];
    t.zoomLevel = 2;
    t.zoomXMin = At(10, 1).value();
    t.zoomXMax = At(10, 3).value(); // only the marker's words lie inside
    window.visibleStart = At(10, 1);
    window.visibleEnd = At(10, 3);
    window.window.gasActionOn = true;
    const QString screen = BuildText(window, 0);
    EXPECT_TRUE(screen.contains(QStringLiteral("Average Value:\t\t--\r\n")));
    EXPECT_TRUE(screen.contains(QStringLiteral("Maximum Value:\t\t--\r\n")));
    EXPECT_TRUE(screen.contains(QStringLiteral("Gas Action --% Over ")));
}

TEST_F(InfoTest, AlarmItemsPeaksAndOxygenLow)
{
    GasPlan co;
    GasPlan none;
    none.sensor = 4;
    MakeSession(window, 2, 128, {co, none});
    Gas& g = *window.session->GetGas(0);
    g.SetAlarmLevels(350, 100, 500, 50); // high non-latching, low non-latching, high latching, low latching
    g.SetPeakHigh(612, 90);
    const QString label = window.session->GetGas(0)->GetUnitsText();
    const QString noneLabel = window.session->GetGas(1)->GetUnitsText();
    const QString text = Whole(window);
    EXPECT_TRUE(text.contains(
        QStringLiteral("-ALARM LEVELS-\r\n\r\n") + label +
        QStringLiteral("\t\t35.0 PPM (High Non-Latching)\t\t50.0 PPM (High Latching)\t\r\n") + label +
        QStringLiteral("\t\t10.0 PPM (Low Non-Latching)\t\t5.0 PPM (Low Latching)\t\r\n") + noneLabel +
        QStringLiteral("\t\tNONE\r\n\r\n")))
        << text.toStdString();
    // Type B peaks are the recorded ones.
    EXPECT_TRUE(text.contains(label + QStringLiteral("\t\tPeak High:   61.2 PPM \t\t")));
}

TEST_F(InfoTest, TypeAPeaksAreTheTraceMaxima)
{
    MakeSession(window, 1, 0, {GasPlan()});
    window.window.traces[0].maximum = 77.5f;
    window.window.traces[0].maximumTime = At(10, 4);
    const QString text = Whole(window);
    EXPECT_TRUE(text.contains(QStringLiteral("Peak High:   77.5 PPM \t\t3/12/26 10:04:00 AM\r\n")))
        << text.toStdString();
}

// A gas copied into a modified session, or chained into a joined one, starts without a recorded
// peak: its peaks are those of its own readings (the trace's maximum, and an oxygen trace's minimum,
// with their times), never the empty record's 0.0 at the session's end. An extracted session keeps
// the peaks the unit recorded.
TEST_F(InfoTest, PeaksOfCopiedAndJoinedGasesAreTheirReadingsExtremes)
{
    int oxygen = -1;
    for (int code = 0; code < GetGasCount() && oxygen < 0; ++code)
        if (GetGasName(code) == QStringLiteral("Oxygen"))
            oxygen = code;
    ASSERT_GE(oxygen, 0);
    struct Case
    {
        const char* name;
        bool modified, joined;
        const char* high; // the CO line's value and time
        const char* low;  // the oxygen low line's value and time
    } cases[] = {
        {"extracted", false, false, "Peak High:   61.2 PPM \t\t3/12/26 10:03:30 AM",
         "Peak Low:   19.0 PPM \t\t3/12/26 10:04:00 AM"},
        {"modified", true, false, "Peak High:   60.0 PPM \t\t3/12/26 10:05:00 AM",
         "Peak Low:   10.0 PPM \t\t3/12/26 10:01:00 AM"},
        {"joined", false, true, "Peak High:   60.0 PPM \t\t3/12/26 10:05:00 AM",
         "Peak Low:   10.0 PPM \t\t3/12/26 10:01:00 AM"},
    };
    for (const Case& c : cases) {
        GasPlan co;
        GasPlan o2;
        o2.sensor = oxygen;
        MakeSession(window, 2, 128, {co, o2});
        Session& s = *window.session;
        // The unit's record: CO 61.2 at 90 s before the end, oxygen 20.9 and 19.0 before it.
        s.GetGas(0)->SetPeakHigh(612, 90);
        s.GetGas(1)->SetPeakHigh(209, 120);
        s.GetGas(1)->SetPeakLow(190, 60);
        for (SessionInfoTrace& t : window.window.traces)
            t.minimumTime = At(10, 1);
        if (c.modified)
            s.MarkModified();
        if (c.joined)
            for (int i = 0; i < s.GetGasCount(); ++i)
                s.GetGas(i)->SetJoined(1);
        const QString text = Whole(window);
        const QString peaks = text.mid(text.indexOf(QStringLiteral("-PEAK VALUES-")));
        EXPECT_TRUE(peaks.contains(QString::fromLatin1(c.high))) << c.name << "\n" << peaks.toStdString();
        EXPECT_TRUE(peaks.contains(QString::fromLatin1(c.low))) << c.name << "\n" << peaks.toStdString();
        EXPECT_FALSE(peaks.contains(QStringLiteral(" 0.0 PPM"))) << c.name;
    }
}

TEST_F(InfoTest, GasEventsMergeByTimeWithTheLaterCollectedFirstOnATie)
{
    GasPlan a, b;
    b.sensor = 4;
    MakeSession(window, 2, 128, {a, b});
    Session& s = *window.session;
    s.GetGas(0)->AddEvent(EventPtr(new Event(1, 0, At(10, 2), 2)));
    s.GetGas(0)->AddEvent(EventPtr(new Event(2, 0, At(10, 4), 2)));
    s.GetGas(1)->AddEvent(EventPtr(new Event(3, 0, At(10, 1), 2)));
    s.GetGas(1)->AddEvent(EventPtr(new Event(4, 0, At(10, 2), 2))); // same time as gas 0's first
    const QString text = Whole(window);
    const QString events = text.mid(text.indexOf(QStringLiteral("-GAS EVENTS-")));
    const QString nameA = s.GetGas(0)->GetUnitsText();
    const QString nameB = s.GetGas(1)->GetUnitsText();
    const QStringList lines = events.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
    ASSERT_EQ(lines.size(), 4) << events.toStdString();
    EXPECT_TRUE(lines[0].startsWith(nameB) && lines[0].endsWith(QStringLiteral("10:01:00 AM")));
    EXPECT_TRUE(lines[1].startsWith(nameB) && lines[1].endsWith(QStringLiteral("10:02:00 AM")));
    EXPECT_TRUE(lines[2].startsWith(nameA) && lines[2].endsWith(QStringLiteral("10:02:00 AM")));
    EXPECT_TRUE(lines[3].startsWith(nameA) && lines[3].endsWith(QStringLiteral("10:04:00 AM")));

    MakeSession(window, 2, 128, {a});
    EXPECT_TRUE(Whole(window).endsWith(QStringLiteral("-GAS EVENTS-\r\n\r\n(none)\r\n\r\n")));
}

TEST_F(InfoTest, GasEventsCollectedOutOfTimeOrderMergeAsEachWereInsertedInTurn)
{
    // Events each go before the first listed one at the same time or later, in collection order (gas by
    // gas, event by event), whatever order a gas keeps them in.
    GasPlan a, b;
    b.sensor = 4;
    MakeSession(window, 2, 128, {a, b});
    Session& s = *window.session;
    s.GetGas(0)->AddEvent(EventPtr(new Event(1, 0, At(10, 4), 2)));
    s.GetGas(0)->AddEvent(EventPtr(new Event(2, 0, At(10, 2), 2)));
    s.GetGas(1)->AddEvent(EventPtr(new Event(3, 0, At(10, 3), 2)));
    s.GetGas(1)->AddEvent(EventPtr(new Event(4, 0, At(10, 2), 2)));
    s.GetGas(1)->AddEvent(EventPtr(new Event(5, 0, At(10, 4), 2)));
    const QString text = Whole(window);
    const QStringList lines = text.mid(text.indexOf(QStringLiteral("-GAS EVENTS-")))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                  .mid(1);
    const QString nameA = s.GetGas(0)->GetUnitsText();
    const QString nameB = s.GetGas(1)->GetUnitsText();
    const std::vector<std::pair<QString, QString>> expected = {{nameB, "10:02:00 AM"},
                                                               {nameA, "10:02:00 AM"},
                                                               {nameB, "10:03:00 AM"},
                                                               {nameB, "10:04:00 AM"},
                                                               {nameA, "10:04:00 AM"}};
    ASSERT_EQ(lines.size(), int(expected.size())) << text.toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(lines[int(i)].startsWith(expected[i].first)) << i;
        EXPECT_TRUE(lines[int(i)].endsWith(expected[i].second)) << i;
    }
}

TEST_F(InfoTest, TheDialogsTwoTextsAreBuiltOnceWhenTheyAgree)
{
    // Not zoomed, every event inside the session: the screen's text is the whole session's.
    MakeSession(window, 2, 128, {GasPlan{}});
    window.session->GetGas(0)->AddEvent(EventPtr(new Event(1, 0, At(10, 2), 2)));
    auto d = SessionInfo::MakeDetailsDialog(window);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_screenDataText, d->m_entireSessionText);
    EXPECT_EQ(d->m_screenDataText, SessionInfo::BuildText(window, 0));
    // An event after the session's end is listed only in the whole session's text.
    window.session->GetGas(0)->AddEvent(EventPtr(new Event(2, 0, At(11, 0), 2)));
    d = SessionInfo::MakeDetailsDialog(window);
    EXPECT_NE(d->m_screenDataText, d->m_entireSessionText);
    EXPECT_EQ(d->m_screenDataText, SessionInfo::BuildText(window, 0));
    EXPECT_EQ(d->m_entireSessionText, SessionInfo::BuildText(window, 1));
}

TEST_F(InfoTest, JoinedSessionListsItsParts)
{
    MakeSession(window, 2, 128, {GasPlan()});
    Session& s = *window.session;
    s.GetGas(0)->SetJoined(1);
    s.GetGas(0)->SetJoinedSampleCount(7);
    s.SetJoinedPartDeviceCodes({QStringLiteral("128"), QStringLiteral("140")});
    s.SetJoinedPartSerials({12, 345});
    s.SetJoinedPartOrigins({QStringLiteral("a.qel"), QStringLiteral("b.qel")});
    s.SetJoinedPartIntervals({30, 60});
    const QString text = Whole(window);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Instrument Type:\tQuorel Logger - Type A-DQuorel Logger - Type K7/Tlm\r\n"
        "Serial Numbers:\r\nQuorel Type A-D\r\n\tQR00000012\r\nQuorel Type K7/Tlm\r\n\tQR00000345\r\n\r\n\r\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Firmware Version")));
    EXPECT_TRUE(text.contains(QStringLiteral("File Origins:\r\n\ta.qel\r\n\tb.qel\r\n\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Logging Interval:\r\n<30 s>\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Average Value:\t\t30.0 PPM\r\n"))); // 210 / 7 joined samples
}

// Join Sessions makes its session from a copy without a device code of its own: each part's serial is
// then written by the device code the join stored for that part, not left out.
TEST_F(InfoTest, JoinedPartsWithoutTheSessionsDeviceCodeStillShowTheirSerials)
{
    MakeSession(window, 2, 0, {GasPlan()});
    Session& s = *window.session;
    s.GetGas(0)->SetJoined(1);
    s.GetGas(0)->SetJoinedSampleCount(7);
    s.SetJoinedPartDeviceCodes({QStringLiteral("128"), QStringLiteral("129"), QStringLiteral("x")});
    s.SetJoinedPartSerials({1063042, 1063043, 9});
    s.SetJoinedPartOrigins({QStringLiteral("a.qel"), QStringLiteral("b.qel"), QStringLiteral("c.qel")});
    s.SetJoinedPartIntervals({60, 60, 60});
    const QString text = Whole(window);
    EXPECT_TRUE(text.contains(QStringLiteral("Serial Numbers:\r\n"
                                             "Quorel Type A-D\r\n\tQR01063042\r\n"
                                             "Quorel Type A-D\r\n\tQD01063043\r\n"
                                             "Quorel Type A-D\r\n\r\n")))
        << text.toStdString();
}

// A joined session read back from its file: the file keeps the parts' serials and device codes but
// not their intervals, so the logging interval is the joined gas's own, never "0 seconds".
TEST_F(InfoTest, AJoinedSessionReadBackFromItsFileShowsItsGasInterval)
{
    MakeSession(window, 2, 0, {GasPlan()}); // the gas logs every 60 s
    Session& s = *window.session;
    s.GetGas(0)->SetJoined(1);
    s.GetGas(0)->SetJoinedSampleCount(7);
    s.SetJoinedPartDeviceCodes({QStringLiteral("128"), QStringLiteral("128")});
    s.SetJoinedPartSerials({1063042, 1063042});
    const QString text = Whole(window);
    EXPECT_TRUE(text.contains(QStringLiteral("Logging Interval:\r\n<60 s>\r\n"))) << text.toStdString();
}

TEST_F(InfoTest, K7ModelComesFromTheLinkInUse)
{
    MakeSession(window, 7, 140, {GasPlan()});
    LinkNames::SetLinkOverIrDA(0);
    LinkNames::SetLinkBtDeviceName(QStringLiteral("QR NX"));
    const QString text = Whole(window);
    EXPECT_EQ(Line(text, QStringLiteral("Instrument Type")),
              QStringLiteral("Instrument Type:\tQuorel Type Tlm Low Range"));
    EXPECT_EQ(Line(text, QStringLiteral("Serial Number")),
              QStringLiteral("Serial Number:\tQuorel Type NX 00004711"));
    EXPECT_EQ(Line(text, QStringLiteral("Firmware Version")), QStringLiteral("Firmware Version:\t3.12"));
}

TEST_F(InfoTest, AK7SessionWithoutItsUnitOnTheLinkStillNamesItsFamilyAndSerial)
{
    // No K7, Tlm or NX unit was on the link (a session file opened from disk, or a telemetry server's
    // log): the family and serial number the session holds are shown, as for a part of a joined
    // session. The firmware and calibration lines are as before.
    MakeSession(window, 7, 140, {GasPlan()});
    const QString text = Whole(window);
    EXPECT_EQ(Line(text, QStringLiteral("Instrument Type")).toStdString(),
              "Instrument Type:\tQuorel Logger - Type K7/Tlm");
    EXPECT_EQ(Line(text, QStringLiteral("Serial Number")).toStdString(), "Serial Number:\t00004711");
    EXPECT_EQ(Line(text, QStringLiteral("Firmware Version")).toStdString(), "Firmware Version:\t3.12");
}

TEST_F(InfoTest, PeakHeadingFollowsTheLanguageNumber)
{
    MakeSession(window, 2, 128, {GasPlan()});
    struct Case
    {
        int language;
        const char* heading;
    } cases[] = {{2, "-SPITZENWERTE-"}, {5, "-PEAK VALUES-"}, {8, "-PEAK VALUES-"}};
    for (const Case& c : cases) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), c.language);
        EXPECT_TRUE(
            Whole(window).contains(TranslateText(QString::fromUtf8(c.heading)) + QStringLiteral("\r\n\r\n")))
            << c.language;
    }
}

TEST_F(InfoTest, InfoFillsTheDetailsDialogAndNeedsATrace)
{
    MakeSession(window, 2, 128, {GasPlan()});
    window.window.traces[0].zoomLevel = 1;
    window.window.traces[0].zoomXMin = At(10, 1).value();
    window.window.traces[0].zoomXMax = At(10, 3).value();
    window.visibleStart = At(10, 1);
    window.visibleEnd = At(10, 3);
    auto dialog = MakeDetailsDialog(window);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->m_screenDataText.contains(QStringLiteral("Screen Start:")));
    EXPECT_TRUE(dialog->m_entireSessionText.contains(QStringLiteral("Session Start:")));

    window.window.traces.clear();
    EXPECT_FALSE(MakeDetailsDialog(window));
    window.session.reset();
    OnSessionInfo(window); // nothing to show: returns at once
}
