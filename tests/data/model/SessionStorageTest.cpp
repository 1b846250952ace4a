/*
 * Tests how a Session is stored as a FileMan block container, how that container is read back, and
 * how damaged containers are refused. The helpers parse a written container, replace or remove one
 * named block, and serialize it again, so each test starts from a good BuildSession container and
 * changes one thing. A GasBlock's contents is itself a container, so editing a gas record means
 * taking the gas out, editing it, and putting it back. The comparison helpers check a session
 * field by field, then its logged events, then each gas with its events. ReadContainer takes a
 * kind argument that picks the record layouts, and the written bytes are read with kind 2
 * throughout.
 */
#include <functional>

#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "data/model/FamilyCodes.h"
#include "data/model/SSNEventsBlock.h"
#include "data/model/SSNQuickInfoBlock.h"
#include "data/model/SSNUnitInfoBlock.h"
#include "tests/data/model/RecordFixture.h"
#include "tests/data/model/SessionBuilder.h"

namespace {

// Lists the top-level block names in stored order, so one assertion checks both which blocks exist
// and their sequence; repeated names such as two GasBlocks appear once each.
QStringList BlockNames(const FileMan& c)
{
    QStringList names;
    for (int i = 0; i < c.GetBlockCount(); ++i)
        names << c.GetBlockAt(i)->GetName();
    return names;
}

// An empty session numbered 0 with no log name; the damaged-container test relies on its "Session
// 0" name and zero counts to show that a refused read left it untouched.
SessionPtr Fresh()
{
    return SessionPtr(new Session(0, QString(), 0));
}

// Events are compared only by code, type, time and family.
void ExpectSameEvents(const EventPtr& a, const EventPtr& b)
{
    EXPECT_EQ(a->GetCode(), b->GetCode());
    EXPECT_EQ(a->GetType(), b->GetType());
    EXPECT_EQ(a->GetTime(), b->GetTime());
    EXPECT_EQ(a->GetFamily(), b->GetFamily());
}

// Compares the stored values (stored times, places, range, units and name) rather than derived
// getters, so a round trip is checked on what was actually written. The readings are compared by
// dereferencing both pointers, so their contents are compared, not their identity.
void ExpectSameGas(const Gas& a, const Gas& b)
{
    EXPECT_EQ(a.GetSensorCode(), b.GetSensorCode());
    EXPECT_EQ(a.GetDataType(), b.GetDataType());
    EXPECT_EQ(a.GetStoredStartTime(), b.GetStoredStartTime());
    EXPECT_EQ(a.GetStoredEndTime(), b.GetStoredEndTime());
    EXPECT_EQ(a.GetLogInterval(), b.GetLogInterval());
    EXPECT_EQ(a.GetStoredDecimalPlaces(), b.GetStoredDecimalPlaces());
    EXPECT_EQ(a.GetDivisor(), b.GetDivisor());
    EXPECT_EQ(a.GetPeakHighValue(), b.GetPeakHighValue());
    EXPECT_EQ(a.GetPeakHighSeconds(), b.GetPeakHighSeconds());
    EXPECT_EQ(a.GetPeakLowValue(), b.GetPeakLowValue());
    EXPECT_EQ(a.GetPeakLowSeconds(), b.GetPeakLowSeconds());
    EXPECT_EQ(a.GetHighNonLatchingAlarm(), b.GetHighNonLatchingAlarm());
    EXPECT_EQ(a.GetHighLatchingAlarm(), b.GetHighLatchingAlarm());
    EXPECT_EQ(a.GetLowNonLatchingAlarm(), b.GetLowNonLatchingAlarm());
    EXPECT_EQ(a.GetLowLatchingAlarm(), b.GetLowLatchingAlarm());
    EXPECT_EQ(a.GetStoredRange(), b.GetStoredRange());
    EXPECT_EQ(a.GetStoredUnitsCode(), b.GetStoredUnitsCode());
    EXPECT_EQ(a.GetFamily(), b.GetFamily());
    EXPECT_EQ(a.GetOriginText(), b.GetOriginText());
    EXPECT_EQ(a.GetStoredName(), b.GetStoredName());
    EXPECT_EQ(a.GetSerialWord(), b.GetSerialWord());
    EXPECT_EQ(a.IsNoSensor(), b.IsNoSensor());
    EXPECT_EQ(a.GetExtraFlag(), b.GetExtraFlag());
    EXPECT_EQ(a.GetJoinedFlag(), b.GetJoinedFlag());
    EXPECT_EQ(a.GetJoinedSampleTotal(), b.GetJoinedSampleTotal());
    EXPECT_EQ(a.GetJoinedSampleCount(), b.GetJoinedSampleCount());
    EXPECT_EQ(*a.GetReadings(), *b.GetReadings());
    EXPECT_EQ(a.GetAlarmCount(), b.GetAlarmCount());
    EXPECT_EQ(a.GetEventCount(), b.GetEventCount());
    // ASSERT ends this helper on a count mismatch, so the loop below never indexes past the
    // shorter event list; it returns from the helper only, not from the calling test.
    ASSERT_EQ(a.GetAllEventCount(), b.GetAllEventCount());
    for (int i = 0; i < a.GetAllEventCount(); ++i)
        ExpectSameEvents(a.GetEvent(i), b.GetEvent(i));
}

// Events are walked only up to GetLoggedEventCount, and each gas is passed to ExpectSameGas; the
// two ASSERTs guard the loops the same way as in ExpectSameGas.
void ExpectSameSession(const Session& a, const Session& b)
{
    EXPECT_EQ(a.GetTypeByte(), b.GetTypeByte());
    EXPECT_EQ(a.GetAlarmCount(), b.GetAlarmCount());
    EXPECT_EQ(a.GetErrorFlags(), b.GetErrorFlags());
    EXPECT_EQ(a.GetLogName(), b.GetLogName());
    EXPECT_EQ(a.GetStartTime(), b.GetStartTime());
    EXPECT_EQ(a.GetEndTime(), b.GetEndTime());
    EXPECT_EQ(a.GetOriginalLogName(), b.GetOriginalLogName());
    EXPECT_EQ(a.GetParentLogFile(), b.GetParentLogFile());
    EXPECT_EQ(a.GetCreatedTime(), b.GetCreatedTime());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetDisplayName(), b.GetDisplayName());
    EXPECT_EQ(a.GetSoftwareVersion(), b.GetSoftwareVersion());
    EXPECT_EQ(a.GetUserMessage(), b.GetUserMessage());
    EXPECT_EQ(a.IsModified(), b.IsModified());
    EXPECT_EQ(a.GetLinearisationFlag(), b.GetLinearisationFlag());
    EXPECT_EQ(a.GetFamily(), b.GetFamily());
    EXPECT_EQ(a.GetSerialNumber(), b.GetSerialNumber());
    EXPECT_EQ(a.GetFirmwareVersion(), b.GetFirmwareVersion());
    EXPECT_EQ(a.GetInstrumentName(), b.GetInstrumentName());
    EXPECT_EQ(a.GetUnitInfoFlag(), b.GetUnitInfoFlag());
    EXPECT_EQ(a.GetCalibrationDate(), b.GetCalibrationDate());
    EXPECT_EQ(a.GetJoinedPartSerials(), b.GetJoinedPartSerials());
    EXPECT_EQ(a.GetJoinedPartDeviceCodes(), b.GetJoinedPartDeviceCodes());
    EXPECT_EQ(a.GetEventCount(), b.GetEventCount());
    ASSERT_EQ(a.GetLoggedEventCount(), b.GetLoggedEventCount());
    for (int i = 0; i < a.GetLoggedEventCount(); ++i)
        ExpectSameEvents(a.GetEvent(i), b.GetEvent(i));
    ASSERT_EQ(a.GetGasCount(), b.GetGasCount());
    for (int i = 0; i < a.GetGasCount(); ++i)
        ExpectSameGas(*a.GetGas(i), *b.GetGas(i));
}

// Rewrites one block of a container (first occurrence of the name) and returns the new bytes.
QByteArray WithBlock(const QByteArray& container, const QString& name, const QByteArray& data,
                     int occurrence = 0)
{
    // The occurrence argument picks the zero-based same-named block. A missing block records a
    // failure but the container is still serialized, so the caller gets it back unchanged.
    FileMan c;
    EXPECT_TRUE(c.Parse(container));
    QByteArray* block = c.FindBlockData(name, occurrence);
    EXPECT_TRUE(block);
    if (block)
        *block = data;
    QByteArray out;
    c.Serialize(out);
    return out;
}

// The container is rebuilt without the named block; the result feeds the missing-block faults.
QByteArray WithoutBlock(const QByteArray& container, const QString& name)
{
    FileMan c;
    EXPECT_TRUE(c.Parse(container));
    c.RemoveBlock(name);
    QByteArray out;
    c.Serialize(out);
    return out;
}

// Returns a copy of the block's bytes, or an empty array when the block is missing. Callers can
// therefore nest calls, for example reading a GasBlock and then a block inside it.
QByteArray BlockData(const QByteArray& container, const QString& name, int occurrence = 0)
{
    FileMan c;
    EXPECT_TRUE(c.Parse(container));
    const QByteArray* b = c.FindBlockData(name, occurrence);
    return b ? *b : QByteArray();
}

// The same events as 8-byte records (the kind-0 layout).
QByteArray V0Events(const std::vector<EventPtr>& events)
{
    // Word A goes at offset 0 and word B at offset 4 of each record, so three events give 24
    // bytes.
    QByteArray out;
    for (const auto& e : events) {
        QByteArray record(8, '\0');
        PutAt<std::uint32_t>(record, 0, e->GetWordA());
        PutAt<std::uint32_t>(record, 4, e->GetWordB());
        out += record;
    }
    return out;
}

} // namespace

// BuildSession(2, 3) gives the two GasBlocks seen below and an EventsBlock of 36 bytes, which is
// three events at the 12 bytes per record used by kind 2.
TEST(SessionStorage, ContainerBlocksInOrder)
{
    SessionPtr s = BuildSession(2, 3);
    QByteArray bytes;
    ASSERT_TRUE(s->WriteContainer(bytes));
    FileMan c;
    ASSERT_TRUE(c.Parse(bytes));
    EXPECT_EQ(BlockNames(c), (QStringList{"SessionInfoBlock", "JoinedSessionBlock", "EventsBlock",
                                          "UnitInfoBlock", "GasBlock", "GasBlock"}));
    EXPECT_EQ(c.GetVersion(), 129);
    EXPECT_EQ(c.GetKind(), 0);
    // The expected sizes are the record widths the reader checks; the damaged-container test
    // refuses blocks shorter than these sizes.
    EXPECT_EQ(c.FindBlockData("EventsBlock")->size(), 36);
    EXPECT_EQ(c.FindBlockData("SessionInfoBlock")->size(), 1750);
    EXPECT_EQ(c.FindBlockData("UnitInfoBlock")->size(), 119);
    EXPECT_EQ(c.FindBlockData("JoinedSessionBlock")->size(), 104);

    FileMan gas;
    // Occurrence 1 is the second gas. Its block is a container of its own and is parsed again.
    ASSERT_TRUE(gas.Parse(*c.FindBlockData("GasBlock", 1)));
    EXPECT_EQ(BlockNames(gas), (QStringList{"GasInfoBlock", "GasReadingsBlock", "GasEventBlock"}));
    EXPECT_EQ(gas.GetVersion(), 2); // the family
    EXPECT_EQ(gas.GetKind(), 0);
    EXPECT_EQ(gas.FindBlockData("GasInfoBlock")->size(), 665);
    // 24 bytes: two 12-byte event records held by this gas.
    EXPECT_EQ(gas.FindBlockData("GasEventBlock")->size(), 24);
}

// A fresh session reads the container, is compared field by field, and is written again.
// Byte-identical output shows that nothing read was dropped or re-encoded.
TEST(SessionStorage, WholeSessionRoundTripWithAJoinedPart)
{
    SessionPtr s = BuildSession(2, 3);
    QByteArray bytes;
    s->WriteContainer(bytes);
    SessionPtr back = Fresh();
    ASSERT_TRUE(back->ReadContainer(bytes, 2));
    ExpectSameSession(*s, *back);
    EXPECT_EQ(back->GetEventCount(), 3);            // each event once
    EXPECT_EQ(back->GetParentLogText(), QString()); // the original log name stays in its own field
    EXPECT_EQ(back->GetOriginalLogName(), QStringLiteral("Unit 12"));

    // Saving the reloaded session gives the same bytes.
    QByteArray again;
    back->WriteContainer(again);
    EXPECT_EQ(again, bytes);
}

// The family is set on the session and on every gas, because each stores its own family field and
// each must come back as kCsvFamily5300.
TEST(SessionStorage, CsvLogSessionKeepsItsFamilyThroughSaveAndReload)
{
    // A session read from a model-5300 CSV log has family 99999, wider than the file's family fields.
    SessionPtr s = BuildSession(2, 1);
    s->SetFamily(kFamilyCsv5300);
    for (int g = 0; g < s->GetGasCount(); ++g)
        s->GetGas(g)->SetFamily(kFamilyCsv5300);
    QByteArray bytes;
    s->WriteContainer(bytes);
    SessionPtr back = Fresh();
    ASSERT_TRUE(back->ReadContainer(bytes, 2));
    // Reading maps the stored number back to the wide family value.
    EXPECT_EQ(back->GetFamily(), kFamilyCsv5300);
    ASSERT_EQ(back->GetGasCount(), 2);
    for (int g = 0; g < back->GetGasCount(); ++g)
        EXPECT_EQ(back->GetGas(g)->GetFamily(), kFamilyCsv5300) << g;

    // The stored numbers of the real families read back as they are.
    for (int family : {1, 2, 3, 4, 6, 7})
        EXPECT_EQ(FamilyFromStored(family), family);
}

// BuildSession(1, 0, 1000) gives one gas with 1000 readings, so its readings block is 1000 × 2 =
// 2000 bytes.
TEST(SessionStorage, ReadingsBlockHoldsTwoBytesPerReading)
{
    SessionPtr s = BuildSession(1, 0, 1000);
    QByteArray bytes;
    s->WriteContainer(bytes);
    const QByteArray gas = BlockData(bytes, "GasBlock");
    const QByteArray words = BlockData(gas, "GasReadingsBlock");
    ASSERT_EQ(words.size(), 2000);
    // Checks the raw 16-bit word of the second reading, at byte offset 2.
    EXPECT_EQ(ValueAt<std::uint16_t>(words, 2), 0xFFF6);
    SessionPtr back = Fresh();
    ASSERT_TRUE(back->ReadContainer(bytes, 2));
    EXPECT_EQ(*back->GetGas(0)->GetReadings(), *s->GetGas(0)->GetReadings());
}

// An invalid calibration date is written as 0xFFFF in the word at offset 113 and 255 in the bytes
// at 115 and 116 of the 119-byte unit block. On reading, that pattern becomes the invalid date,
// which Session then replaces with its 2222-02-02 placeholder.
TEST(SessionStorage, InvalidCalibrationDateRoundTripsInvalid)
{
    SessionPtr s = BuildSession(1, 0);
    s->SetCalibrationDate(OleDateTime::invalid());
    QByteArray bytes;
    s->WriteContainer(bytes);
    const QByteArray unit = BlockData(bytes, "UnitInfoBlock");
    EXPECT_EQ(ValueAt<std::uint16_t>(unit, 113), 0xFFFF);
    EXPECT_EQ(std::uint8_t(unit[115]), 255);
    EXPECT_EQ(std::uint8_t(unit[116]), 255);
    SessionPtr back = Fresh();
    ASSERT_TRUE(back->ReadContainer(bytes, 2));
    EXPECT_EQ(back->GetCalibrationDate(), OleDateTime(2222, 2, 2, 0, 0, 0)); // invalid, then replaced
}

// The kind 1 unit record is built by hand at these offsets: family word 0, serial 2, firmware 6,
// name from 8, a flag byte at 108, year word 109, month 111, day 112 and type word 113. Only the
// unit record changes, so the 12-byte events block is still read, and the events take the family
// from the unit record (3).
TEST(SessionStorage, OlderKindsChooseTheOlderLayouts)
{
    SessionPtr s = BuildSession(2, 3);
    QByteArray bytes;
    s->WriteContainer(bytes);

    // Kind 1: the 115-byte unit record.
    QByteArray old(115, '\0');
    PutAt<std::uint16_t>(old, 0, 3);
    PutAt<std::uint32_t>(old, 2, 4242);
    PutAt<std::uint16_t>(old, 6, 99);
    old.replace(8, 4, "Old!");
    old[108] = 1;
    PutAt<std::uint16_t>(old, 109, 2019);
    old[111] = 2;
    old[112] = 28;
    PutAt<std::uint16_t>(old, 113, 131);
    SessionPtr kind1 = Fresh();
    ASSERT_TRUE(kind1->ReadContainer(WithBlock(bytes, "UnitInfoBlock", old), 1));
    EXPECT_EQ(kind1->GetFamily(), 3);
    EXPECT_EQ(kind1->GetSerialNumber(), 4242u);
    EXPECT_EQ(kind1->GetFirmwareVersion(), 99);
    EXPECT_EQ(kind1->GetInstrumentName(), QStringLiteral("Old!"));
    EXPECT_EQ(kind1->GetCalibrationDate(), OleDateTime(2019, 2, 28, 0, 0, 0));
    EXPECT_EQ(kind1->GetTypeByte(), 131);
    EXPECT_EQ(kind1->GetEventCount(), 3);
    EXPECT_EQ(kind1->GetEvent(2)->GetFamily(), 3);

    // Kind 0: 8-byte event records in the session and in every gas.
    QByteArray kind0Bytes = WithBlock(bytes, "EventsBlock", V0Events(s->GetEvents()));
    for (int g = 0; g < 2; ++g) {
        std::vector<EventPtr> gasEvents;
        for (int i = 0; i < s->GetGas(g)->GetAllEventCount(); ++i)
            gasEvents.push_back(s->GetGas(g)->GetEvent(i));
        const QByteArray gasBlock =
            WithBlock(BlockData(kind0Bytes, "GasBlock", g), "GasEventBlock", V0Events(gasEvents));
        kind0Bytes = WithBlock(kind0Bytes, "GasBlock", gasBlock, g);
    }
    SessionPtr kind0 = Fresh();
    ASSERT_TRUE(kind0->ReadContainer(kind0Bytes, 0));
    // Passing ExpectSameSession shows that the 8-byte records carry every event field that is
    // compared.
    ExpectSameSession(*s, *kind0);
    // The same container read as kind 2 takes its 24-byte event block for two 12-byte records.
    SessionPtr misread = Fresh();
    ASSERT_TRUE(misread->ReadContainer(WithBlock(bytes, "EventsBlock", V0Events(s->GetEvents())), 2));
    // The kind alone picks the record width: 3 × 8 = 24 bytes read as 12-byte records gives two
    // events.
    EXPECT_EQ(misread->GetLoggedEventCount(), 2);
}

namespace {

// The session container with gas 0's decimal places byte (offset 20 of its info record) set.
QByteArray WithPlaces(const QByteArray& container, int places)
{
    // A nested edit: take gas 0 out, patch its info record, write the record back into the gas,
    // then write gas 0 back into the session. char(places) keeps only the low byte, so 255 is
    // stored as 0xFF.
    const QByteArray gas0 = BlockData(container, "GasBlock");
    QByteArray info = BlockData(gas0, "GasInfoBlock");
    info[20] = char(places);
    return WithBlock(container, "GasBlock", WithBlock(gas0, "GasInfoBlock", info));
}

} // namespace

// Each fault is built from the same good container. Each read into a fresh session must fail and
// leave it with no gases, its default name and no events, so ReadContainer must check every block
// before it changes anything.
TEST(SessionStorage, DamagedContainersAreRefusedAndChangeNothing)
{
    SessionPtr s = BuildSession(2, 3);
    QByteArray bytes;
    s->WriteContainer(bytes);
    const QByteArray gas0 = BlockData(bytes, "GasBlock");
    // The std::function delays building each damaged container until the loop runs it.
    struct Fault
    {
        const char* name;
        std::function<QByteArray()> make;
    } faults[] = {
        {"no info block", [&] { return WithoutBlock(bytes, "SessionInfoBlock"); }},
        {"no joined block", [&] { return WithoutBlock(bytes, "JoinedSessionBlock"); }},
        {"no events block", [&] { return WithoutBlock(bytes, "EventsBlock"); }},
        {"no unit block", [&] { return WithoutBlock(bytes, "UnitInfoBlock"); }},
        {"short info block", [&] { return WithBlock(bytes, "SessionInfoBlock", QByteArray(1748, 'a')); }},
        {"short unit block", [&] { return WithBlock(bytes, "UnitInfoBlock", QByteArray(118, 'a')); }},
        {"events not whole records", [&] { return WithBlock(bytes, "EventsBlock", QByteArray(35, 'a')); }},
        {"gas not a container", [&] { return WithBlock(bytes, "GasBlock", QByteArray(40, 'a')); }},
        {"short gas info",
         [&] { return WithBlock(bytes, "GasBlock", WithBlock(gas0, "GasInfoBlock", QByteArray(664, 'a'))); }},
        {"gas without readings",
         [&] { return WithBlock(bytes, "GasBlock", WithoutBlock(gas0, "GasReadingsBlock")); }},
        {"gas events not whole records",
         [&] { return WithBlock(bytes, "GasBlock", WithBlock(gas0, "GasEventBlock", QByteArray(13, 'a'))); }},
        // A decimal places byte (offset 20) past any scale a reading can carry.
        {"gas places 6", [&] { return WithPlaces(bytes, 6); }},
        {"gas places 47", [&] { return WithPlaces(bytes, 47); }},
        {"gas places 255", [&] { return WithPlaces(bytes, 255); }},
    };
    for (const auto& f : faults) {
        SessionPtr target = Fresh();
        EXPECT_FALSE(target->ReadContainer(f.make(), 2)) << f.name;
        EXPECT_EQ(target->GetGasCount(), 0) << f.name;
        EXPECT_EQ(target->GetName(), QStringLiteral("Session 0")) << f.name;
        EXPECT_EQ(target->GetEventCount(), 0) << f.name;
    }
}

// Up to the largest scale a places byte is read as it stands.
TEST(SessionStorage, PlacesUpToTheLargestScaleAreRead)
{
    QByteArray bytes;
    // One gas with 4 readings keeps the container small; only the places byte of gas 0 changes.
    BuildSession(1, 0, 4)->WriteContainer(bytes);
    // The loop includes kMaxDecimalPlaces itself; the values just above it are refused in the
    // damaged-container test.
    for (int places = 0; places <= Gas::kMaxDecimalPlaces; ++places) {
        SessionPtr back = Fresh();
        ASSERT_TRUE(back->ReadContainer(WithPlaces(bytes, places), 2)) << places;
        EXPECT_EQ(back->GetGas(0)->GetDecimalPlaces(), places);
    }
}

// A joined part's name is stored as its first 100 bytes, cut only between two characters, so that a
// session read and written again is written as it was read, whatever characters end the name.
TEST(SessionStorage, JoinedPartNamesAreCutBetweenCharacters)
{
    // Worked cuts at 100 bytes: 60 two-byte characters are 120 bytes, and 50 of them fill exactly
    // 100. With "a" in front, the 50th character would take bytes 99–100, so only 99 bytes are
    // kept. 33 euro signs are 99 bytes. "ab" plus 24 faces is 98 bytes; a 25th face would reach
    // 102.
    const QString e = QString::fromUtf8("\xc3\xa9");            // 2 bytes
    const QString euro = QString::fromUtf8("\xe2\x82\xac");     // 3 bytes
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80"); // 4 bytes, two UTF-16 units
    struct Case
    {
        const char* name;
        QString text;
        int storedBytes; // of the name as written
    } cases[] = {
        {"2-byte characters ending at byte 100", e.repeated(60), 100},
        {"one across byte 100", QStringLiteral("a") + e.repeated(60), 99},
        {"3-byte characters", euro.repeated(40), 99},
        {"a 4-byte character across byte 100", QStringLiteral("ab") + face.repeated(30), 98},
        {"plain text of 100 bytes", QString(100, QLatin1Char('x')), 100},
        {"short", QStringLiteral("140"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionPtr s = BuildSession(1, 0, 4);
        // Two parts are given, so the joined block holds two name fields; the first one is
        // checked.
        s->SetJoinedPartDeviceCodes({c.text, QStringLiteral("128")});
        s->SetJoinedPartSerials({7, 8});
        QByteArray once;
        ASSERT_TRUE(s->WriteContainer(once));
        const QByteArray block = BlockData(once, "JoinedSessionBlock");
        // 208 bytes is twice the 104 written for the joined block in ContainerBlocksInOrder.
        ASSERT_EQ(block.size(), 208);
        const QByteArray stored = block.left(100);
        // The stored length is the count of bytes before the first NUL, or the full 100 when the
        // field has no NUL.
        EXPECT_EQ(stored.indexOf('\0') < 0 ? 100 : stored.indexOf('\0'), c.storedBytes);
        // Whole characters: the stored bytes are the start of the name's own bytes.
        EXPECT_TRUE(c.text.toUtf8().startsWith(stored.left(c.storedBytes)));

        SessionPtr back = Fresh();
        ASSERT_TRUE(back->ReadContainer(once, 2));
        // Reading gives a prefix of the original text, because only whole characters were kept.
        // Writing it again must reproduce the same bytes, so a second cut changes nothing.
        EXPECT_TRUE(c.text.startsWith(back->GetJoinedPartDeviceCodes().at(0)));
        QByteArray twice;
        ASSERT_TRUE(back->WriteContainer(twice));
        EXPECT_EQ(twice, once);
    }
}

// Every prefix from 0 bytes up to one byte short must be refused, and must leave the session
// without gases. ASSERT stops at the first failing length, so the report names one n.
TEST(SessionStorage, TruncatedContainerFailsAtEveryLength)
{
    SessionPtr s = BuildSession(2, 3, 4);
    QByteArray bytes;
    s->WriteContainer(bytes);
    for (int n = 0; n < bytes.size(); ++n) {
        SessionPtr target = Fresh();
        ASSERT_FALSE(target->ReadContainer(bytes.left(n), 2)) << n;
        ASSERT_EQ(target->GetGasCount(), 0) << n;
    }
}

// The quick-info record has a fixed size of 1066 bytes. Gas names are 20-byte fields with a NUL at
// index 19, so at most 19 characters are kept. The 17 slots after the three gases must be all
// zero.
TEST(SessionStorage, QuickInfoRecord)
{
    SessionPtr s = BuildSession(3, 3);
    QByteArray bytes;
    s->WriteQuickInfo(bytes);
    ASSERT_EQ(bytes.size(), 1066);
    SSNQuickInfoBlock r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.firstWord, 0);
    EXPECT_EQ(r.typeByte, 129);
    EXPECT_EQ(Session::TextFromBytes(r.sessionName), QStringLiteral("Morning run"));
    EXPECT_EQ(r.startTime, s->GetStartTime().value());
    EXPECT_EQ(r.endTime, s->GetEndTime().value());
    EXPECT_EQ(r.eventCount, 3);
    EXPECT_EQ(r.alarmCount, 2);
    EXPECT_EQ(r.gasCount, 3);
    EXPECT_EQ(r.dataTypes[1], 1);
    EXPECT_EQ(r.sensorCodes[2], 5);
    EXPECT_EQ(Session::TextFromBytes(r.gasNames[0]), s->GetGas(0)->GetName().left(19));
    EXPECT_EQ(r.gasNames[0][19], 0);
    EXPECT_EQ(Session::TextFromBytes(r.filePath), QStringLiteral("/data/morning.qrg"));
    for (int g = 3; g < 20; ++g) {
        EXPECT_EQ(r.dataTypes[std::size_t(g)], 0);
        EXPECT_EQ(r.sensorCodes[std::size_t(g)], 0);
        EXPECT_EQ(r.gasNames[std::size_t(g)], TextField<20>{});
    }

    // The same buffer is reused; WriteQuickInfo produces a 1066-byte record again.
    SessionPtr many = BuildSession(25, 0, 2);
    many->WriteQuickInfo(bytes);
    ASSERT_EQ(bytes.size(), 1066);
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.gasCount, 20); // the record describes at most 20 gases
}

// Invalid times are set on the created time, on a logged event and on the gas start time. A gas
// event is added with 30 February, a date that doesn't exist. Each must read back invalid rather
// than as some stored value.
TEST(SessionStorage, InvalidTimesStayInvalid)
{
    SessionPtr s = BuildSession(1, 0);
    s->SetCreatedTime(OleDateTime::invalid());
    s->AddLoggedEvent(EventPtr(new Event(5, 0, OleDateTime::invalid(), 2)));
    s->GetGas(0)->AddEvent(EventPtr(new Event(9, 0, OleDateTime(2021, 2, 30, 0, 0, 0), 2)));
    s->GetGas(0)->SetStartTime(OleDateTime::invalid());
    QByteArray bytes;
    s->WriteContainer(bytes);
    SessionPtr back = Fresh();
    ASSERT_TRUE(back->ReadContainer(bytes, 2));
    EXPECT_FALSE(back->GetCreatedTime().isValid());
    EXPECT_FALSE(back->GetEvent(0)->GetTime().isValid());
    EXPECT_EQ(back->GetEvent(0)->GetCode(), 5);
    EXPECT_FALSE(back->GetGas(0)->GetEvent(2)->GetTime().isValid());
    EXPECT_FALSE(back->GetGas(0)->GetStoredStartTime().isValid());
    // The end time is stored separately from the start, so it stays valid.
    EXPECT_TRUE(back->GetGas(0)->GetStoredEndTime().isValid());
}
