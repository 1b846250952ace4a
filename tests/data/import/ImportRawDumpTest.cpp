// Session::ImportRawDumpFile on dump files built in code: identity, traces, events, scaling, and the
// files it refuses (wrong marker, cut short at any length, counts past the end).

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <QBuffer>

#include "data/model/Session.h"
#include "platform/ScriptedPrompt.h"
#include "tests/data/import/DumpBuilder.h"

namespace {

// Every refused file is expected to raise exactly this text through the prompt, once.
const QString kRefused = QStringLiteral("Cannot process this version of log file");

struct Imported
{
    SessionPtr session;
    bool ok = false;
    std::vector<ScriptedPrompt::Call> calls;
};

// Builds a fresh session (interval 1, empty name) for each file and reads the bytes through a
// read-only QBuffer. It returns the result with whatever the ScriptedPrompt, alive for the whole
// import, recorded.
Imported Import(const QByteArray& bytes)
{
    ScriptedPrompt prompt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Imported out;
    out.session = boost::make_shared<Session>(1, QString(), 0);
    out.ok = out.session->ImportRawDumpFile(buffer);
    out.calls = prompt.calls();
    return out;
}

// Copies the readings so that a whole trace compares in one EXPECT_EQ.
std::vector<std::uint16_t> Words(const GasPtr& gas)
{
    const Readings& words = *gas->GetReadings();
    return {words.begin(), words.end()};
}

OleDateTime Plus(const OleDateTime& t, double seconds)
{
    return t + OleDateTimeSpan::fromSeconds(seconds);
}

} // namespace

// The builder's defaults give device code 130 (family 2), a start of 15 March 2024 10:30 and
// 60-second rows. The end is the time of the last row, 2 intervals after the start for 3 rows, not
// one interval past it.
TEST(ImportRawDumpFile, ReadsIdentityTimesAndTheGasTrace)
{
    DumpBuilder d;
    d.rows = {{0, 1.0f}, {0, 2.25f}, {0, -0.5f}};
    d.peakGas = 3.45f;
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.calls.empty());
    const Session& s = *r.session;
    EXPECT_EQ(s.GetTypeByte(), 130);
    EXPECT_EQ(s.GetFamily(), 2);
    const OleDateTime start(2024, 3, 15, 10, 30, 0);
    EXPECT_EQ(s.GetStoredStartTime(), start);
    EXPECT_EQ(s.GetCreatedTime(), start);
    EXPECT_EQ(s.GetStoredEndTime(), Plus(start, 2 * 60));
    EXPECT_TRUE(s.GetStoredEndTime().isValid());
    EXPECT_EQ(s.GetInstrumentName(), "Type B unit");
    EXPECT_EQ(s.GetOriginalLogName(), "");
    EXPECT_EQ(s.GetFirmwareVersion(), 0x0203);
    EXPECT_EQ(s.GetSerialNumber(), 0xC0FFEE01ull) << "widened without sign";
    EXPECT_EQ(s.GetParentLogFile(), "source.bin");
    EXPECT_EQ(s.GetParentLogText(), "source.bin");
    EXPECT_TRUE(s.IsDumpFile());
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(s.GetLogInterval(), 1) << "the session keeps its constructed interval";

    ASSERT_EQ(s.GetGasCount(), 1);
    const GasPtr gas = s.GetGas(0);
    EXPECT_EQ(gas->GetLogInterval(), 60);
    EXPECT_EQ(gas->GetStoredDecimalPlaces(), 1);
    EXPECT_EQ(gas->GetStoredRange(), 10) << "100.0 with 1 place";
    // With 1 place the factor is 10: 1.0 gives 10, 2.25 gives 22.5 rounded to 23, and -0.5 gives
    // -5 stored as 65531. The peak 3.45 gives 34.5, cut to 34.
    EXPECT_EQ(Words(gas), (std::vector<std::uint16_t>{10, 23, 65531}));
    EXPECT_EQ(gas->GetPeakHighValue(), 34) << "peaks are cut, not rounded";
    EXPECT_EQ(gas->GetStoredStartTime(), start);
    EXPECT_EQ(gas->GetStoredEndTime(), Plus(start, 120));
}

// Marker 350 stops the import before anything is stored: no gases, and the session is not marked
// as a dump file.
TEST(ImportRawDumpFile, Marker350IsRefusedWithTheMessage)
{
    DumpBuilder d;
    d.marker = 350;
    d.rows = {{0, 1.0f}};
    const Imported r = Import(d.Build());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].text, kRefused);
    EXPECT_EQ(r.session->GetGasCount(), 0);
    EXPECT_FALSE(r.session->IsDumpFile());
}

// Month byte 5 reads as June because months count from zero, while the year bytes follow
// YearFromByte.
TEST(ImportRawDumpFile, YearBytesAndJanuary)
{
    struct
    {
        std::uint8_t year;
        std::uint8_t month;
        int expectedYear;
        int expectedMonth;
    } const cases[] = {{95, 5, 2095, 6}, {96, 5, 1996, 6}, {10, 0, 2010, 1}};
    for (const auto& c : cases) {
        DumpBuilder d;
        d.start[0] = c.year;
        d.start[1] = c.month;
        const Imported r = Import(d.Build());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.session->GetStoredStartTime().year(), c.expectedYear);
        EXPECT_EQ(r.session->GetStoredStartTime().month(), c.expectedMonth);
    }
}

// An invalid start does not refuse the file: the start and created time stay invalid and the gas
// trace is still read.
TEST(ImportRawDumpFile, AnImpossibleStartLeavesTheStartInvalidAndGoesOn)
{
    DumpBuilder d;
    d.start[1] = 1;
    d.start[2] = 30; // 30 February
    d.rows = {{0, 1.0f}};
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.session->GetStoredStartTime().isValid());
    EXPECT_FALSE(r.session->GetCreatedTime().isValid());
    EXPECT_EQ(r.session->GetGasCount(), 1);
}

// With no rows the end is the start minus one 60-second interval, and the gas trace exists with no
// readings.
TEST(ImportRawDumpFile, NoRowsEndsOneIntervalBeforeTheStart)
{
    DumpBuilder d;
    d.temperature = {1, 0, 5, 0, 2, 80.0f};
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    const OleDateTime start(2024, 3, 15, 10, 30, 0);
    EXPECT_EQ(r.session->GetStoredEndTime(), Plus(start, -60));
    ASSERT_EQ(r.session->GetGasCount(), 2);
    EXPECT_EQ(r.session->GetGas(0)->GetReadingCount(), 0);
    EXPECT_EQ(r.session->GetGas(1)->GetStoredDecimalPlaces(), 2)
        << "the temperature keeps the record's places";
}

TEST(ImportRawDumpFile, TemperatureTraceComesLastWithItsRangeAndRoundedReadings)
{
    // Traces come in the order gas, STEL (data type 4), TWA (data type 5), temperature. Units 5
    // and 6 set the temperature range to 500 and 1700, and units 0 keep the record's 80.
    for (auto [units, range] : {std::pair{5, 500}, std::pair{6, 1700}, std::pair{0, 80}}) {
        DumpBuilder d;
        d.temperature = {1, 0, std::uint8_t(units), 0, 0, 80.0f};
        d.stelTwa = true;
        d.rows = {{21.35f, 1.0f, 0.5f, 0.25f}, {-2.25f, 2.0f, 0.5f, 0.25f}};
        const Imported r = Import(d.Build());
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.session->GetGasCount(), 4);
        EXPECT_EQ(r.session->GetGas(1)->GetDataType(), 4);
        EXPECT_EQ(r.session->GetGas(2)->GetDataType(), 5);
        const GasPtr t = r.session->GetGas(3);
        EXPECT_TRUE(t->IsNoSensor());
        EXPECT_EQ(t->GetStoredRange(), range);
        EXPECT_EQ(t->GetStoredUnitsCode(), units);
        // Though the record gives 0 places, the temperature is stored with 1 place: 21.35 rounds
        // to 214, and -2.25 rounds to -23, stored as 65513.
        EXPECT_EQ(t->GetStoredDecimalPlaces(), 1);
        EXPECT_EQ(Words(t), (std::vector<std::uint16_t>{214, 65513}));
        EXPECT_EQ(Words(r.session->GetGas(0)), (std::vector<std::uint16_t>{10, 20}));
    }
}

// A gas range of 0.5 is below one and becomes 200 even with 2 places.
TEST(ImportRawDumpFile, GasRangeBelowOneBecomes200)
{
    DumpBuilder d;
    d.gas = {0, 3, 0, 0, 2, 0.5f};
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.session->GetGas(0)->GetStoredRange(), 200);
}

// Device code 12 is family 1, where no places still scales the gas by 10 (7.0 gives 70) but STEL
// and TWA by 1, and TWA 7.9 is cut to 7.
TEST(ImportRawDumpFile, FamilyOneScalesGasByTenButStelByOne)
{
    DumpBuilder d;
    d.deviceCode = 12;
    d.gas = {0, 3, 0, 0, 0, 100.0f};
    d.stelTwa = true;
    d.rows = {{0, 7.0f, 7.0f, 7.9f}};
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.session->GetFamily(), 1);
    ASSERT_EQ(r.session->GetGasCount(), 3);
    EXPECT_EQ(Words(r.session->GetGas(0)), std::vector<std::uint16_t>{70});
    EXPECT_EQ(Words(r.session->GetGas(1)), std::vector<std::uint16_t>{7});
    EXPECT_EQ(Words(r.session->GetGas(2)), std::vector<std::uint16_t>{7});
}

// In family 2 with 1 place, 1.29 x 10 = 12.9 rounds to 13 on the gas trace but is cut to 12 on
// STEL and its peak. The TWA peak 2.99 gives 29.9, cut to 29, with no peak time.
TEST(ImportRawDumpFile, StelIsCutNotRounded)
{
    DumpBuilder d;
    d.stelTwa = true;
    d.rows = {{0, 1.29f, 1.29f, 1.29f}};
    d.peakStel = 1.29f;
    d.peakTwa = 2.99f;
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Words(r.session->GetGas(0)), std::vector<std::uint16_t>{13});
    EXPECT_EQ(Words(r.session->GetGas(1)), std::vector<std::uint16_t>{12});
    EXPECT_EQ(r.session->GetGas(1)->GetPeakHighValue(), 12);
    EXPECT_EQ(r.session->GetGas(2)->GetPeakHighValue(), 29);
    EXPECT_EQ(r.session->GetGas(2)->GetPeakHighSeconds(), 0u);
}

// 20 rows at 60 s would run to 19 minutes. The end event at 600 s moves the session end and the
// gas, STEL and TWA ends to 10 minutes and is logged with that time, while the temperature trace
// keeps its end at 19 minutes.
TEST(ImportRawDumpFile, AnEndEventEndsTheSessionAndTheGasTracesButNotTheTemperature)
{
    DumpBuilder d;
    d.temperature = {1, 0, 5, 0, 1, 0.0f};
    d.stelTwa = true;
    d.rows.resize(20);
    d.events = {{600, 15, 15}};
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    const OleDateTime start(2024, 3, 15, 10, 30, 0);
    const OleDateTime tenMinutes = Plus(start, 600);
    EXPECT_EQ(r.session->GetStoredEndTime(), tenMinutes);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(r.session->GetGas(g)->GetStoredEndTime(), tenMinutes) << g;
    EXPECT_EQ(r.session->GetGas(3)->GetStoredEndTime(), Plus(start, 19 * 60));
    ASSERT_EQ(r.session->GetLoggedEventCount(), 1);
    EXPECT_EQ(r.session->GetEvent(0)->GetCode(), 15);
    EXPECT_EQ(r.session->GetEvent(0)->GetTime(), tenMinutes);
}

// In family 1 an event of type 3 lands on the gas with its code 2 stored as 6. Type 15 lands on
// the session unchanged, and families 2 and 3 keep codes as given.
TEST(ImportRawDumpFile, EventsGoToTheSessionOrTheGasWithFamilyOneCodesRaised)
{
    struct
    {
        std::int16_t device;
        std::uint8_t type;
        std::uint8_t code;
        bool onSession;
        int storedCode;
    } const cases[] = {
        {12, 3, 2, false, 6}, {12, 15, 2, true, 2}, {130, 3, 2, false, 2}, {135, 15, 4, true, 4}};
    for (const auto& c : cases) {
        DumpBuilder d;
        d.deviceCode = c.device;
        d.rows.resize(2);
        d.events = {{30, c.type, c.code}};
        const Imported r = Import(d.Build());
        ASSERT_TRUE(r.ok);
        const GasPtr gas = r.session->GetGas(0);
        if (c.onSession) {
            ASSERT_EQ(r.session->GetLoggedEventCount(), 1);
            EXPECT_EQ(gas->GetAllEventCount(), 0);
            EXPECT_EQ(r.session->GetEvent(0)->GetCode(), c.storedCode);
        } else {
            EXPECT_EQ(r.session->GetLoggedEventCount(), 0);
            ASSERT_EQ(gas->GetAllEventCount(), 1);
            EXPECT_EQ(gas->GetEvent(0)->GetCode(), c.storedCode);
            EXPECT_EQ(gas->GetEvent(0)->GetType(), c.type);
        }
    }
}

// A name that starts with a zero byte reads as empty, so the text ends at the first zero. The
// source name is decoded as UTF-8 under the default language.
TEST(ImportRawDumpFile, TextsAreDecodedWithTheLanguageCodePage)
{
    DumpBuilder d;
    d.instrumentName = QByteArray("\0ignored", 8);
    d.source = "Caf\xC3\xA9.bin"; // the default language reads UTF-8
    const Imported r = Import(d.Build());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.session->GetInstrumentName(), "");
    EXPECT_EQ(r.session->GetParentLogFile(), QString::fromUtf8("Caf\xC3\xA9.bin"));
}

// Every prefix of a valid file, from 0 bytes to one short of the whole, must be refused with the
// one message and leave no gases. The file uses family 3, temperature, STEL/TWA and two events so
// that each part is cut somewhere.
TEST(ImportRawDumpFile, AFileCutShortAtAnyLengthIsRefusedCleanly)
{
    DumpBuilder d;
    d.deviceCode = 135;
    d.temperature = {1, 0, 5, 0, 1, 0.0f};
    d.stelTwa = true;
    d.events = {{60, 3, 1}, {120, 15, 15}};
    d.rows = {{20.0f, 1.0f, 0.5f, 0.25f}, {21.0f, 2.0f, 0.6f, 0.3f}};
    const QByteArray full = d.Build();
    ASSERT_TRUE(Import(full).ok);
    for (int length = 0; length < full.size(); ++length) {
        const Imported r = Import(full.left(length));
        EXPECT_FALSE(r.ok) << "length " << length;
        EXPECT_EQ(r.session->GetGasCount(), 0) << "length " << length;
        ASSERT_EQ(r.calls.size(), 1u) << "length " << length;
        EXPECT_EQ(r.calls[0].text, kRefused);
    }
}

// A row count of -2 in the table leaves the builder's own row count. Every case, with counts too
// large or negative, must be refused with no gases.
TEST(ImportRawDumpFile, CountsThatPointPastTheEndAreRefused)
{
    struct
    {
        const char* label;
        std::int16_t events;
        std::int32_t rows;
    } const cases[] = {{"rows past the end", -32768, 1000000},
                       {"negative rows", -32768, -1},
                       {"largest rows", -32768, 2147483647},
                       {"events past the end", 500, -2},
                       {"negative events", -3, -2}};
    for (const auto& c : cases) {
        DumpBuilder d;
        d.rows = {{0, 1.0f}};
        d.eventCountOverride = c.events;
        if (c.rows != -2) {
            d.useRowCountOverride = true;
            d.rowCountOverride = c.rows;
        }
        const Imported r = Import(d.Build());
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.session->GetGasCount(), 0) << c.label;
    }
}

// Places are accepted only up to 3, so 4 refuses the file.
TEST(ImportRawDumpFile, GasPlacesAboveThreeAreRefused)
{
    DumpBuilder d;
    d.gas.places = 4;
    EXPECT_FALSE(Import(d.Build()).ok);
}

TEST(ImportRawDumpFile, ARefusedFileLeavesTheSessionAsItWas)
{
    // The session already holds a run (another unit, another start); each refused file must leave
    // every field of it as it was, byte for byte as the session file would store it.
    DumpBuilder first;
    first.deviceCode = 135;
    first.rows = {{0, 4.0f}, {0, 5.0f}};
    // A family 3 file with two rows that imports fine and fills the session before each refused
    // file.
    const QByteArray good = first.Build();

    DumpBuilder other;
    other.deviceCode = 20;
    other.rows = {{0, 1.0f}};
    QByteArray cut = other.Build();
    cut.truncate(cut.size() - 2); // the header whole, the last row cut short
    // Each bad file starts from the same family 1 file (device 20) and breaks one rule.
    DumpBuilder marker = other;
    marker.marker = 350;
    DumpBuilder places = other;
    places.gas.places = 4;
    DumpBuilder counts = other;
    counts.useRowCountOverride = true;
    counts.rowCountOverride = 1000000;
    const struct
    {
        const char* label;
        QByteArray bytes;
    } cases[] = {{"wrong marker", marker.Build()},
                 {"places above three", places.Build()},
                 {"rows past the end", counts.Build()},
                 {"cut short", cut}};
    // A new session per case, loaded with the good file, so that one refused file cannot affect
    // the next.
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        auto session = boost::make_shared<Session>(1, QString(), 0);
        QBuffer goodBuffer;
        goodBuffer.setData(good);
        goodBuffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(session->ImportRawDumpFile(goodBuffer)) << c.label;
        QByteArray before;
        // The session's serialized form before and after must match byte for byte, and the type
        // byte, family and created time are also compared directly.
        ASSERT_TRUE(session->WriteContainer(before));
        const OleDateTime created = session->GetCreatedTime();

        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(session->ImportRawDumpFile(buffer)) << c.label;
        QByteArray after;
        ASSERT_TRUE(session->WriteContainer(after));
        EXPECT_EQ(after, before) << c.label;
        EXPECT_EQ(session->GetTypeByte(), 135) << c.label;
        EXPECT_EQ(session->GetFamily(), 3) << c.label;
        EXPECT_EQ(session->GetCreatedTime(), created) << c.label;
    }
}
