#include <gtest/gtest.h>

#include "data/model/Session.h"
#include "platform/ArchiveStream.h"
#include "platform/ScriptedPrompt.h"

namespace {

// Writes a session in the older archive form of format version `version` (0 writes only the magic).
struct ArchiveBuilder
{
    int version = 16;
    int magic = 6002;
    int gasVersionEvents = 2; // events per gas
    int sessionEvents = 2;
    int readings = 5;
    long long declaredReadings = -1; // the readings count written, when it differs from `readings`

    QByteArray Build() const
    {
        ArchiveWriter a;
        const int v = version;
        if (v != 0)
            a.u16(std::uint16_t(v));
        a.u16(std::uint16_t(magic));
        a.u16(1234); // size word
        a.zeroTerminatedText(QStringLiteral("Archived run"));
        a.dateFields(OleDateTime(2010, 3, 4, 5, 6, 7));
        a.dateFields(OleDateTime(2010, 3, 4, 6, 6, 7));
        a.u32(0x0102);
        a.u8(9);
        a.u8(9);
        a.u8(1); // one gas
        a.bytes(QByteArray(6, 'x'));
        a.zeroTerminatedText(QStringLiteral("Original"));
        a.zeroTerminatedText(QStringLiteral("/logs/parent.qel"));
        a.dateFields(OleDateTime(2010, 3, 5, 0, 0, 0));
        a.u32(2); // family
        if (v < 12)
            a.u8(std::uint8_t(sessionEvents));
        else
            a.u16(std::uint16_t(sessionEvents));
        for (int i = 0; i < sessionEvents; ++i) {
            a.u32((std::uint32_t(9 + i) << 20) | (1u << 8)); // code 9+i, day 1
            a.u32(11u | (3u << 8));                          // 2010, March
        }
        // The gas, in the gas form of the same version.
        a.u8(4);
        a.u8(0);
        a.dateFields(OleDateTime(2010, 3, 4, 5, 6, 7));
        a.dateFields(OleDateTime(2010, 3, 4, 6, 6, 7));
        a.u16(60);
        a.u8(1);
        a.u16(250);
        a.u32(30);
        if (v >= 4) {
            a.u16(std::uint16_t(-3));
            a.u32(40);
        }
        a.u16(11); // high latching
        a.u16(12); // high non-latching
        a.u16(13); // low latching
        a.u16(14); // low non-latching
        a.u16(500);
        a.u8(0);
        a.u32(2);
        if (v < 14)
            a.u8(std::uint8_t(gasVersionEvents));
        else
            a.u16(std::uint16_t(gasVersionEvents));
        for (int i = 0; i < gasVersionEvents; ++i) {
            a.u32((std::uint32_t(i) << 20) | (2u << 8)); // code i (0: an alarm), day 2
            a.u32(11u | (3u << 8));
        }
        a.u32(std::uint32_t(declaredReadings >= 0 ? declaredReadings : readings));
        std::vector<std::uint16_t> words;
        for (int i = 0; i < readings; ++i)
            words.push_back(std::uint16_t(100 + i));
        a.words(words);
        a.date(OleDateTime(0.5));
        a.u16(1); // extra flag
        if (v >= 3)
            a.zeroTerminatedText(QStringLiteral("gas origin"));
        if (v > 8) {
            for (int i = 0; i < 25; ++i)
                a.f64(i);
            a.u32(0xBEEF);
            a.u32(77);
        }
        if (v > 9) {
            for (int i = 0; i < 6; ++i)
                a.f64(100 + i);
        }
        if (v > 10)
            a.zeroTerminatedText(QStringLiteral("CO"));
        if (v > 12) {
            a.u16(1);
            a.u32(500);
            a.u32(450);
        }
        // The rest of the session.
        if (v > 15) {
            a.u32(7);
            a.u32(1);
        } else {
            a.u32(7);
        }
        a.u16(215);
        a.countedText(QStringLiteral("QD"));
        a.u8(0);
        a.u16(0x0101); // production flag: low byte kept
        a.u16(33);
        if (v > 1)
            a.u16(1);
        if (v > 4)
            a.dateYmd(OleDateTime(2009, 12, 1, 0, 0, 0));
        if (v > 5)
            a.u16(129);
        if (v >= 7)
            a.zeroTerminatedText(QStringLiteral("Log A"));
        if (v > 7)
            a.zeroTerminatedText(QStringLiteral("1.1.0"));
        if (v > 8)
            a.u16(3); // bit 0: the linearisation flag
        if (v > 9) {
            for (int i = 0; i < 5; ++i)
                a.u32(std::uint32_t(10 * (i + 1)));
        }
        if (v > 12) {
            a.u16(2);
            a.zeroTerminatedText(QStringLiteral("129"));
            a.zeroTerminatedText(QStringLiteral("140"));
            a.u16(2);
            a.u32(7);
            a.u32(8);
        }
        if (v > 14)
            a.zeroTerminatedText(QStringLiteral("Hello"));
        return a.data();
    }
};

bool Read(Session& s, const QByteArray& bytes)
{
    ArchiveStream ar(bytes);
    return s.Serialize(ar);
}

} // namespace

TEST(SessionArchive, Version16AsExtracted)
{
    ScriptedPrompt prompt;
    Session s(0, QString(), 5);
    ASSERT_TRUE(Read(s, ArchiveBuilder{}.Build()));
    EXPECT_TRUE(prompt.calls().empty());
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
    b.magic = 6003;
    Session s(0, QString(), 0);
    ASSERT_TRUE(Read(s, b.Build()));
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
    later.version = 17;
    Session s(0, QString(), 0);
    EXPECT_FALSE(Read(s, later.Build()));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, Session::LaterVersionText());
    EXPECT_EQ(s.GetName(), QStringLiteral("Session 0"));
    EXPECT_EQ(s.GetGasCount(), 0);

    prompt.clear();
    ArchiveBuilder bad;
    bad.magic = 6004;
    Session t(0, QString(), 0);
    EXPECT_FALSE(Read(t, bad.Build()));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("This is not a valid .mlg or .qrg Quorel file"));
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("File Open failed"));
    EXPECT_TRUE(t.IsModified());

    prompt.clear();
    const QByteArray magicOnly = [] {
        ArchiveWriter a;
        a.u16(6001);
        return a.data();
    }();
    Session u(0, QString(), 0);
    EXPECT_FALSE(Read(u, magicOnly));
    EXPECT_EQ(prompt.calls().size(), 1u);
}

TEST(SessionArchive, CountWidthsFollowTheVersion)
{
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
    EXPECT_FALSE(Read(s, huge.Build()));
    EXPECT_EQ(prompt.calls().size(), 1u);
}
