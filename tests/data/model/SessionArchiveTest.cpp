/*
 * Reads archives made by ArchiveBuilder through Session::Serialize and checks what each version,
 * magic and damaged input leaves in the session. The builder's default bytes are a version 16
 * archive with one gas. Each test changes one builder field (version, magic, decimal places,
 * counts or declared readings) and then checks either the fields read back or that the read failed
 * with exactly one prompt recorded by ScriptedPrompt. A refused archive leaves the session as it
 * was constructed, with no gas and its default name.
 */
#include <gtest/gtest.h>

#include "data/model/Session.h"
#include "platform/ArchiveStream.h"
#include "platform/ScriptedPrompt.h"
#include "tests/data/model/ArchiveBuilder.h"

namespace {

// Wraps the bytes in an ArchiveStream and returns what Serialize returns; each test passes it a
// freshly constructed Session.
bool Read(Session& s, const QByteArray& bytes)
{
    ArchiveStream ar(bytes);
    return s.Serialize(ar);
}

} // namespace

TEST(SessionArchive, Version16AsExtracted)
{
    // The recorder exists before the read, so any message Serialize shows lands in calls(); an
    // empty list means the archive was read without a warning or question.
    ScriptedPrompt prompt;
    Session s(0, QString(), 5);
    ASSERT_TRUE(Read(s, ArchiveBuilder{}.Build()));
    EXPECT_TRUE(prompt.calls().empty());
    // A read of the current version leaves the session unmodified, whereas the version 0 read
    // below leaves it modified.
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(s.GetFlagByte(), 0);
    EXPECT_EQ(s.GetName(), QStringLiteral("Archived run"));
    EXPECT_EQ(s.GetStoredStartTime(), OleDateTime(2010, 3, 4, 5, 6, 7));
    EXPECT_EQ(s.GetErrorFlags(), 0x0102u);
    EXPECT_EQ(s.GetOriginalLogName(), QStringLiteral("Original"));
    EXPECT_EQ(s.GetParentLogFile(), QStringLiteral("/logs/parent.qel"));
    EXPECT_EQ(s.GetCreatedTime(), OleDateTime(2010, 3, 5, 0, 0, 0));
    EXPECT_EQ(s.GetFamily(), 2);
    EXPECT_EQ(s.GetLoggedEventCount(), 2);
    EXPECT_EQ(s.GetEventCount(), 2);
    EXPECT_EQ(s.GetEvent(1)->GetCode(), 10);
    EXPECT_EQ(s.GetEvent(1)->GetTime(), OleDateTime(2010, 3, 1, 0, 0, 0));
    // The serial number keeps its high 32 bits here (0x1 above 0x00000007), while the version 0
    // archive below reads it as plain 7.
    EXPECT_EQ(s.GetSerialNumber(), 0x100000007ull);
    EXPECT_EQ(s.GetFirmwareVersion(), 215);
    EXPECT_EQ(s.GetInstrumentName(), QStringLiteral("QD"));
    EXPECT_EQ(s.GetProductionFlag(), 1);
    EXPECT_EQ(s.GetArchiveWord(), 33);
    EXPECT_EQ(s.GetUnitInfoFlag(), 1);
    EXPECT_EQ(s.GetCalibrationDate(), OleDateTime(2009, 12, 1, 0, 0, 0));
    EXPECT_EQ(s.GetTypeByte(), 129);
    EXPECT_EQ(s.GetLogName(), QStringLiteral("Log A"));
    EXPECT_EQ(s.GetSoftwareVersion(), QStringLiteral("1.1.0"));
    EXPECT_EQ(s.GetLinearisationFlag(), 1);
    EXPECT_EQ(s.GetHeaderWord(4), 50);
    EXPECT_EQ(s.GetJoinedPartDeviceCodes(), (QStringList{"129", "140"}));
    EXPECT_EQ(s.GetJoinedPartSerials(), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(s.GetUserMessage(), QStringLiteral("Hello"));

    ASSERT_EQ(s.GetGasCount(), 1);
    GasPtr g = s.GetGas(0);
    EXPECT_EQ(g->GetFormatVersion(), 16);
    EXPECT_EQ(g->GetSensorCode(), 4);
    EXPECT_EQ(g->GetLogInterval(), 60);
    EXPECT_FLOAT_EQ(g->GetDivisor(), 10.0f);
    EXPECT_EQ(g->GetPeakHighValue(), 250);
    EXPECT_EQ(g->GetPeakLowValue(), -3);
    EXPECT_EQ(g->GetHighLatchingAlarm(), 11);
    EXPECT_EQ(g->GetHighNonLatchingAlarm(), 12);
    EXPECT_EQ(g->GetLowLatchingAlarm(), 13);
    EXPECT_EQ(g->GetLowNonLatchingAlarm(), 14);
    EXPECT_EQ(g->GetAlarmCount(), 2); // codes 0 and 1
    EXPECT_EQ(g->GetEventCount(), 0);
    EXPECT_EQ(*g->GetReadings(), (Readings{100, 101, 102, 103, 104}));
    EXPECT_EQ(g->GetStoredTimeOffset(), OleDateTime(0.5));
    EXPECT_EQ(g->GetExtraFlag(), 1);
    EXPECT_EQ(g->GetOriginText(), QStringLiteral("gas origin"));
    EXPECT_EQ(g->GetSerialWord(), 0xBEEFu);
    EXPECT_EQ(g->GetArchiveLinearValues().size(), 31u);
    EXPECT_EQ(g->GetArchiveLinearWord(), 77u);
    EXPECT_EQ(g->GetStoredName(), QStringLiteral("CO"));
    EXPECT_TRUE(g->IsJoined());
    EXPECT_EQ(g->GetJoinedSampleTotal(), 500);
    EXPECT_EQ(g->GetJoinedSampleCount(), 450);
}

TEST(SessionArchive, MagicAloneIsVersion0)
{
    ArchiveBuilder b;
    b.version = 0;
    // A version of 0 with magic 6003 reads as the oldest layout: later fields such as the low
    // peak, origin text and type byte take their defaults, yet the same five readings still come
    // through.
    b.magic = 6003;
    Session s(0, QString(), 0);
    ASSERT_TRUE(Read(s, b.Build()));
    // Reading the old version leaves the session marked modified.
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(s.GetGas(0)->GetPeakLowValue(), 0); // no low peak before gas version 4
    EXPECT_EQ(s.GetGas(0)->GetOriginText(), QString());
    EXPECT_EQ(s.GetTypeByte(), 0);
    EXPECT_EQ(s.GetSerialNumber(), 7u);
    EXPECT_EQ(*s.GetGas(0)->GetReadings(), (Readings{100, 101, 102, 103, 104}));
}

TEST(SessionArchive, LaterVersionsAndBadMagicAreRefused)
{
    ScriptedPrompt prompt;
    ArchiveBuilder later;
    // Version 17 is one past the versions read: the read fails with the LaterVersionText prompt,
    // and the session keeps its constructed name and has no gas.
    later.version = 17;
    Session s(0, QString(), 0);
    EXPECT_FALSE(Read(s, later.Build()));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, Session::LaterVersionText());
    EXPECT_EQ(s.GetName(), QStringLiteral("Session 0"));
    EXPECT_EQ(s.GetGasCount(), 0);

    prompt.clear();
    ArchiveBuilder bad;
    // A wrong magic gets the stop prompt with its own text and caption, and this session reports
    // itself modified afterwards.
    bad.magic = 6004;
    Session t(0, QString(), 0);
    EXPECT_FALSE(Read(t, bad.Build()));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("This is not a valid .mlg or .qrg Quorel file"));
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("File Open failed"));
    EXPECT_TRUE(t.IsModified());

    prompt.clear();
    // Two bytes that hold a magic word and nothing after it: the read fails with one prompt.
    const QByteArray magicOnly = [] {
        ArchiveWriter a;
        a.u16(6001);
        return a.data();
    }();
    Session u(0, QString(), 0);
    EXPECT_FALSE(Read(u, magicOnly));
    EXPECT_EQ(prompt.calls().size(), 1u);
}

// A gas's decimal places byte past any scale a reading can carry is damage: the archive is refused,
// saying so, and the session is unchanged; up to the largest scale it is read.
TEST(SessionArchive, PlacesPastAnyScaleAreRefused)
{
    // Places from 0 up to Gas::kMaxDecimalPlaces are read and kept as the gas's decimal places; 6
    // and above, 47 and 255 included, fail with one stop prompt.
    struct Case
    {
        int places;
        bool read;
    } cases[] = {{0, true}, {3, true}, {Gas::kMaxDecimalPlaces, true}, {6, false}, {47, false}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        // A fresh recorder for each case, so each case counts only its own prompts.
        ScriptedPrompt prompt;
        ArchiveBuilder b;
        b.places = c.places;
        Session s(0, QString(), 0);
        EXPECT_EQ(Read(s, b.Build()), c.read);
        if (c.read) {
            EXPECT_TRUE(prompt.calls().empty());
            ASSERT_EQ(s.GetGasCount(), 1);
            EXPECT_EQ(s.GetGas(0)->GetDecimalPlaces(), c.places);
        } else {
            ASSERT_EQ(prompt.calls().size(), 1u);
            EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
        }
    }
}

TEST(SessionArchive, CountWidthsFollowTheVersion)
{
    // At version 12 the session count is 300, and at version 14 the gas count is 290; each needs a
    // field wider than a byte, while versions 11 and 13 keep both counts small. The readings after
    // the counts must still read as 100 to 104, so each count has to be read at the width its
    // version gives.
    struct Case
    {
        int version;
        int sessionEvents, gasEvents;
    } cases[] = {{11, 3, 2}, {12, 300, 2}, {13, 3, 4}, {14, 3, 290}};
    for (const auto& c : cases) {
        ArchiveBuilder b;
        b.version = c.version;
        b.sessionEvents = c.sessionEvents;
        b.gasVersionEvents = c.gasEvents;
        Session s(0, QString(), 0);
        ASSERT_TRUE(Read(s, b.Build())) << c.version;
        EXPECT_EQ(s.GetLoggedEventCount(), c.sessionEvents) << c.version;
        EXPECT_EQ(s.GetGas(0)->GetAllEventCount(), c.gasEvents) << c.version;
        EXPECT_EQ(*s.GetGas(0)->GetReadings(), (Readings{100, 101, 102, 103, 104})) << c.version;
    }
}

TEST(SessionArchive, TruncatedArchiveFailsAtEveryLength)
{
    ScriptedPrompt prompt;
    const QByteArray bytes = ArchiveBuilder{}.Build();
    // Every prefix of the good archive, from no bytes to one byte short of the end, must fail with
    // exactly one prompt: no length reads as a whole archive, none fails silently and none prompts
    // twice.
    for (int n = 0; n < bytes.size(); ++n) {
        prompt.clear();
        Session s(0, QString(), 0);
        ASSERT_FALSE(Read(s, bytes.left(n))) << n;
        ASSERT_EQ(prompt.calls().size(), 1u) << n;
    }
    // A readings count larger than the archive is refused before anything is made for it.
    ArchiveBuilder huge;
    huge.declaredReadings = 0xFFFFFFF0;
    prompt.clear();
    Session s(0, QString(), 0);
    // One prompt, as for an archive that is cut short.
    EXPECT_FALSE(Read(s, huge.Build()));
    EXPECT_EQ(prompt.calls().size(), 1u);
}
