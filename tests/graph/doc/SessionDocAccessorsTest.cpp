/*
 * Checks how CSessionDoc reads a Session built in memory and forwards edits to it. Each test
 * builds gases with MakeGas, adds them to a Session, attaches the session with SetSession and
 * reads back through the document. The cases cover having no session, capping the gas count,
 * scaling alarm levels and full-scale ranges by decimal places and family, formatting serials per
 * family and device code, and detecting gases of mixed origin. Static helpers (ScaleAlarm,
 * InstrumentDescription) are tested without a document.
 */
#include <gtest/gtest.h>

#include "graph/SessionDoc.h"
#include "tests/data/model/SessionBuilder.h"

namespace {

// Builds a one-hour gas (00:00 to 01:00 on the given date) holding five readings of 10, with the
// given range, places, family and origin, named "gas <sensor>". The data type decides which alarm
// getters answer; see the alarm test.
GasPtr MakeGas(int sensor, int dataType, std::uint16_t range, int family, int places, const QString& origin,
               int units = 0)
{
    GasPtr g(new Gas(sensor, dataType, 60, range, units, 0, 0));
    g->SetData(OleDateTime(2024, 1, 1, 0, 0, 0), OleDateTime(2024, 1, 1, 1, 0, 0),
               ReadingsPtr(new Readings(5, 10)), places, family);
    g->SetOriginText(origin);
    g->SetGasName(QStringLiteral("gas %1").arg(sensor));
    return g;
}

} // namespace

// With no session attached, every count is zero and AddGas has nothing to attach to. The count
// stays 0 and the document stays unmodified.
TEST(SessionDocAccessors, WithoutASessionTheDocumentHasNoGases)
{
    CSessionDoc doc;
    EXPECT_EQ(doc.GetGasCount(), 0);
    EXPECT_EQ(doc.GetMaxReadingCount(), 0);
    EXPECT_EQ(doc.GetGasReadingCount(3), 0);
    EXPECT_FALSE(doc.HasMixedGases());
    EXPECT_EQ(doc.GetLoggedEventCount(), 0);
    EXPECT_TRUE(doc.GetJoinedPartSerials().empty());
    doc.AddGas(MakeGas(1, 0, 100, 6, 0, "a")); // nothing to add it to
    EXPECT_EQ(doc.GetGasCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST(SessionDocAccessors, GasCountIsCappedAt20)
{
    SessionPtr s(new Session(1, QString(), 0));
    for (int i = 0; i < 25; ++i) {
        GasPtr g = MakeGas(i + 1, 0, 100, 6, 0, QStringLiteral("o"));
        // Gas i holds i+1 readings. Over all 25 gases the maximum would be 25, so a result of 20
        // shows that only the first 20 gases are counted.
        g->SetReadings(Readings(std::size_t(i + 1), 1));
        s->AddGas(g, Session::kAppendPosition);
    }
    CSessionDoc doc;
    doc.SetSession(s);
    EXPECT_EQ(doc.GetGasCount(), 20);
    EXPECT_EQ(doc.GetMaxReadingCount(), 20); // the first 20 gases only
    const OleDateTime t(2030, 5, 6, 7, 8, 9);
    // Setting the start and end reaches gases 0 through 19 only: gas 19 changes, gases 20 and 24
    // keep their times, and the session's own end does change.
    doc.SetStartTime(t);
    doc.SetEndTime(t);
    EXPECT_EQ(s->GetGas(19)->GetStoredStartTime(), t);
    EXPECT_NE(s->GetGas(20)->GetStoredStartTime(), t);
    EXPECT_NE(s->GetGas(24)->GetStoredEndTime(), t);
    EXPECT_EQ(s->GetStoredEndTime(), t);
}

TEST(SessionDocAccessors, AlarmScaling)
{
    // (1234 / 10) / 10 in single precision.
    EXPECT_EQ(CSessionDoc::ScaleAlarm(1234, 2), (1234.0f / 10.0f) / 10.0f);
    // With 0 places the level is returned unscaled.
    EXPECT_EQ(CSessionDoc::ScaleAlarm(1234, 0), 1234.0f);
    SessionPtr s(new Session(1, QString(), 0));
    GasPtr inst = MakeGas(1, 0, 100, 6, 1, "o");
    // With one decimal place each level is divided by 10, giving 50, 20, 60 and 10. The second
    // level (200 → 20) feeds the low non-latching alarm for data type 0, STEL for type 4 and TWA
    // for type 5. Each getter answers 0 for the other types.
    inst->SetAlarmLevels(500, 200, 600, 100);
    GasPtr stel = MakeGas(2, 4, 100, 6, 1, "o");
    stel->SetAlarmLevels(500, 200, 600, 100);
    GasPtr twa = MakeGas(3, 5, 100, 6, 1, "o");
    twa->SetAlarmLevels(500, 200, 600, 100);
    // Position 1000 still leaves the gases at indices 0, 1 and 2 in the order they were added,
    // which the index-based checks rely on.
    s->AddGas(inst, 1000);
    s->AddGas(stel, 1000);
    s->AddGas(twa, 1000);
    CSessionDoc doc;
    doc.SetSession(s);
    EXPECT_EQ(doc.GetLowNonLatchingAlarm(0), 20.0f);
    EXPECT_EQ(doc.GetStelAlarm(0), 0.0f);
    EXPECT_EQ(doc.GetLowNonLatchingAlarm(1), 0.0f);
    EXPECT_EQ(doc.GetStelAlarm(1), 20.0f);
    EXPECT_EQ(doc.GetTwaAlarm(1), 0.0f);
    EXPECT_EQ(doc.GetTwaAlarm(2), 20.0f);
    EXPECT_EQ(doc.GetHighNonLatchingAlarm(2), 50.0f);
    EXPECT_EQ(doc.GetHighLatchingAlarm(0), 60.0f);
    EXPECT_EQ(doc.GetLowLatchingAlarm(0), 10.0f);
}

TEST(SessionDocAccessors, InstrumentDescriptions)
{
    // The high word is 1 and the low word 7. Most formats print only the low word (00000007, QS7,
    // 7). Device 133 prints the whole 64-bit value: 2^32 + 7 = 4294967303. Device 132 gives an
    // empty string, and family 7 puts the range 250 into the text.
    const std::uint64_t serial = 0x0000000100000007ull;
    struct Case
    {
        int family;
        unsigned device;
        const char* expected;
    };
    const Case cases[] = {
        {1, 0, "QR00000007"},
        {2, 128, "QR00000007"},
        {2, 129, "QD00000007"},
        {2, 130, "QM00000007"},
        {2, 131, "QS00000007"},
        {2, 133, "QR4294967303"},
        {2, 132, ""},
        {3, 0, "QS7"},
        {4, 0, "7"},
        {6, 0, "54000007"},
        {7, 0, "Quorel Type K7-Tlm 00000007 Instrument Range 0-250PPM"},
        {5, 0, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSessionDoc::InstrumentDescription(c.family, c.device, serial, 250),
                  QString::fromLatin1(c.expected))
            << c.family << " " << c.device;
    // "%d" of a serial whose low word has the top bit set prints unsigned.
    EXPECT_EQ(CSessionDoc::InstrumentDescription(4, 0, 0xFFFFFFFFull, 0), QStringLiteral("4294967295"));
    // A Type B-D unit's session shows the serial text the unit and the comms bar show: the leading
    // zero of a prefix word under 10 comes back, a longer number is left whole.
    const struct
    {
        unsigned device;
        std::uint64_t serial;
        const char* expected;
    } typeB[] = {
        {128, 1063042, "QR01063042"},
        {129, 12052042, "QD12052042"},
        {131, 106304200, "QS106304200"},
    };
    // 1063042 is padded to eight digits (01063042); 12052042 already has eight; 106304200 has nine
    // and is printed whole.
    for (const auto& c : typeB)
        EXPECT_EQ(CSessionDoc::InstrumentDescription(2, c.device, c.serial, 0), QString::fromLatin1(c.expected))
            << c.device << " " << c.serial;
}

// Gases count as mixed when their origins differ or when the same sensor and data type appears
// twice. Same-origin gases that differ in sensor or data type are not mixed, and a single gas
// never is.
TEST(SessionDocAccessors, MixedGases)
{
    struct Case
    {
        const char* name;
        std::vector<std::tuple<int, int, const char*>> gases; // sensor, data type, origin
        bool mixed;
    };
    const Case cases[] = {
        {"one unit, different gases", {{1, 0, "u1"}, {2, 0, "u1"}, {1, 4, "u1"}}, false},
        {"two origins", {{1, 0, "u1"}, {2, 0, "u2"}}, true},
        {"same gas twice", {{1, 0, "u1"}, {1, 0, "u1"}}, true},
        {"single gas", {{1, 0, "u1"}}, false},
    };
    for (const Case& c : cases) {
        SessionPtr s(new Session(1, QString(), 0));
        for (const auto& [sensor, type, origin] : c.gases) {
            GasPtr g = MakeGas(sensor, type, 100, 6, 0, QString::fromLatin1(origin));
            s->AddGas(g, 1000);
        }
        CSessionDoc doc;
        doc.SetSession(s);
        EXPECT_EQ(doc.HasMixedGases(), c.mixed) << c.name;
    }
}

TEST(SessionDocAccessors, FullScaleByFamily)
{
    struct Case
    {
        int family;
        std::uint16_t range;
        int places;
        float max;
        float limit;
    };
    // Family 6 scales both values by 10^places: (1000+2)/10 = 100.2 and (500+2)/100 = 5.02. The
    // other families ignore places, giving range + 2 (for example 250 → 252).
    const Case cases[] = {{1, 100, 0, 100.0f, 102.0f},
                          {7, 250, 1, 250.0f, 252.0f},
                          {6, 1000, 1, 100.0f, 100.2f},
                          {6, 500, 2, 5.0f, 5.02f},
                          {2, 30, 0, 30.0f, 32.0f}};
    for (const Case& c : cases) {
        SessionPtr s(new Session(1, QString(), 0));
        s->AddGas(MakeGas(1, 0, c.range, c.family, c.places, "o"), 1000);
        CSessionDoc doc;
        doc.SetSession(s);
        EXPECT_FLOAT_EQ(doc.GetGasRangeMax(0), c.max) << c.family;
        EXPECT_FLOAT_EQ(doc.GetGasRangeLimit(0), c.limit) << c.family;
    }
}

TEST(SessionDocAccessors, SessionAndGasAccessorsForward)
{
    SessionPtr s = BuildSession(2, 3, 10);
    CSessionDoc doc;
    doc.SetSession(s);
    // Device code 129 yields QD00000007, matching the same device code in the
    // InstrumentDescriptions table.
    EXPECT_EQ(doc.GetDeviceCode(), 129u);
    EXPECT_EQ(doc.GetDisplayName(), QStringLiteral("Renamed log: Morning run"));
    EXPECT_EQ(doc.GetInstrumentDescription(), QStringLiteral("QD00000007"));
    EXPECT_FLOAT_EQ(doc.GetFirmwareVersion(), 3.12f);
    EXPECT_EQ(doc.GetSessionEventTotal(), 2 + 3);
    EXPECT_TRUE(doc.IsLinearisationLog());
    EXPECT_TRUE(doc.IsAveragedData()); // unit info flag
    EXPECT_TRUE(doc.IsJoined());
    EXPECT_EQ(doc.GetJoinedSampleTotal(), 1000);
    EXPECT_EQ(doc.GetGasSerialNumber(1), 0xABCD0001ull);
    EXPECT_EQ(doc.GetGasOrigin(1), QStringLiteral("origin 1"));
    EXPECT_EQ(doc.GetGasReadingCount(0), 10);
    EXPECT_EQ(doc.GetJoinedPartDeviceCodes(), QStringList{QStringLiteral("129")});
    // A bad gas index answers with the default gas.
    EXPECT_EQ(doc.GetGasReadingCount(7), 0);
    EXPECT_EQ(doc.GetGas(-1), s->GetGas(-1));
    // Readings: as extracted through the family's conversion, modified and not joined scaled.
    EXPECT_FLOAT_EQ(doc.GetReading(0, 1, 1), -1.0f); // 0xFFF6 = -10, family 1 divides by 10
    // Unlike the no-session case, AddGas now adds a third gas and marks the document modified.
    // RemoveGas(2) then takes that same gas out again.
    doc.AddGas(MakeGas(9, 0, 100, 2, 0, "o"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetGasCount(), 3);
    doc.RemoveGas(2);
    EXPECT_EQ(doc.GetGasCount(), 2);
}
