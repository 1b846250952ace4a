// The browser's rules over bytes: file order and age, legacy records and their columns, the legacy
// trailer with its "/*PM" chain, legacy session files, containers read by directory, gas texts,
// the caption cut, path matching and the layout arithmetic; damaged lengths never crash.
#include <array>

#include <gtest/gtest.h>

#include "sessions/rules/BrowserRules.h"
#include "tables/NameTables.h"
#include "tests/sessions/browser/BrowserFixtures.h"

using namespace BrowserRules;

namespace {

FileInfo Trailer(const QByteArray& file)
{
    return ReadLegacyTrailer(BytesSource(file));
}

QByteArray TwoRecords()
{
    RecordPlan a;
    a.name = QStringLiteral("Morning");
    a.errorMask = 0x105;
    a.events = 2;
    a.alarms = 1;
    a.gases = {{3, 0, 1, 0, 25}, {18, 4, 4, 2, 12}};
    RecordPlan b;
    b.name = QStringLiteral("Afternoon");
    b.gases = {{31, 0, 0, 0, 36}};
    return LegacyRecordBytes(a) + LegacyRecordBytes(b);
}

} // namespace

TEST(BrowserRules, FileOrderPutsDatedNamesNewestFirst)
{
    EXPECT_EQ(SortFileNames({QStringLiteral("Alpha.qel"), QStringLiteral("20230101_B.qel"),
                             QStringLiteral("beta.qel"), QStringLiteral("20231105_A.qel")}),
              (QStringList{QStringLiteral("20231105_A.qel"), QStringLiteral("20230101_B.qel"),
                           QStringLiteral("Alpha.qel"), QStringLiteral("beta.qel")}));
    EXPECT_EQ(
        SortFileNames({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("_x"), QStringLiteral("9")}),
        (QStringList{QStringLiteral("9"), QStringLiteral("_x"), QStringLiteral("A"), QStringLiteral("b")}));
}

TEST(BrowserRules, AgeInWholeDays)
{
    const QDateTime now(QDate(2024, 3, 20), QTime(12, 0));
    struct Case
    {
        qint64 secondsAgo;
        int days;
        bool young;
    } cases[] = {{0, 7, true},          {7 * 86400, 7, true}, {8 * 86400 - 1, 7, true},
                 {8 * 86400, 7, false}, {86400, 0, false},    {-3600, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsYoungEnough(now.addSecs(-c.secondsAgo), now, c.days), c.young) << c.secondsAgo;
}

TEST(BrowserRules, LegacyRecordsAndTheirColumns)
{
    const QByteArray buffer = TwoRecords();
    const std::optional<LegacyRecord> r = ReadLegacyRecord(buffer, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, QStringLiteral("Morning"));
    EXPECT_EQ(r->ErrorCount(), 3);  // 0x105
    EXPECT_EQ(r->TotalEvents(), 7); // 2 + 1 + 4
    EXPECT_EQ(r->TotalAlarms(), 3);
    EXPECT_EQ(r->start, OleDateTime(2023, 11, 5, 8, 0, 0));
    EXPECT_EQ(r->end, OleDateTime(2023, 11, 5, 9, 30, 0));
    ASSERT_EQ(r->gases.size(), 2u);
    EXPECT_EQ(r->gases[1].peak, 12);

    const std::vector<LegacyRecord> all = LegacyLogRecords(buffer);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].name, QStringLiteral("Afternoon"));
    EXPECT_EQ(all[1].offset, r->Next());

    // A record cut inside its gas records is the last, with what was read; a name without its zero
    // ends the list before it.
    RecordPlan cut;
    cut.name = QStringLiteral("Cut");
    cut.gases = {{3, 0, 0, 0, 0}};
    cut.announcedGases = 9;
    const std::vector<LegacyRecord> partial = LegacyLogRecords(TwoRecords() + LegacyRecordBytes(cut));
    ASSERT_EQ(partial.size(), 3u);
    EXPECT_TRUE(partial.back().fixedComplete);
    EXPECT_FALSE(partial.back().gasesComplete);
    QByteArray unterminated = Wide(QStringLiteral("No end to this name at all"));
    EXPECT_FALSE(ReadLegacyRecord(unterminated, 0));
    EXPECT_TRUE(LegacyLogRecords(unterminated).empty());

    // A year of 0 leaves the date out.
    RecordPlan zero;
    zero.startYear = 0;
    const std::optional<LegacyRecord> z = ReadLegacyRecord(LegacyRecordBytes(zero), 0);
    ASSERT_TRUE(z);
    EXPECT_FALSE(z->start.isValid());
    EXPECT_TRUE(z->end.isValid());
}

TEST(BrowserRules, LegacyTrailerCases)
{
    const QByteArray records = TwoRecords();
    const QByteArray data = SessionDataBlock(records);
    struct Case
    {
        const char* name;
        QByteArray file;
        bool icon34;
        bool mayExpand;
        bool records; // the information is the two records (and the block's own length)
    } cases[] = {
        {"session data", RawImage(140, 9000) + data, false, true, true},
        {"session data before a /*PM chain", RawImage(140, 9000) + data + PmBlock(40) + PmBlock(12), false,
         true, true},
        {"5300 with a chain has none", RawImage(0x88, 9000) + data + PmBlock(), true, true, false},
        {"5300 at 32768 bytes is read", RawImage(0x88, 32768 - int(data.size())) + data, false, true, true},
        {"another unit at 32768 bytes", RawImage(140, 32768 - int(data.size())) + data, true, false, false},
        {"another unit at 65536 bytes", RawImage(140, 65536 - int(data.size())) + data, true, false, false},
        {"32768 before the chain", RawImage(140, 32768 - int(data.size())) + data + PmBlock(), true, true,
         false},
        {"last length 0", RawImage(140, 9000) + QByteArray(2, '\0'), true, false, false},
        {"last length beyond the limit", RawImage(140, 20000) + QByteArray("\x00\x40", 2), true, false,
         false},
        {"length longer than the file", QByteArray("\x8c\x00\x10", 3), true, false, false},
        {"a chain length before the start", QByteArray("\xff\xff", 2) + PmBlock(), true, true, false},
        {"short information", RawImage(140, 9000) + QByteArray("\x01\x02\x04\x00", 4), true, true, false},
    };
    for (const Case& c : cases) {
        const FileInfo info = Trailer(c.file);
        EXPECT_EQ(info.icon34, c.icon34) << c.name;
        EXPECT_EQ(info.mayExpand, c.mayExpand) << c.name;
        if (c.records) {
            EXPECT_TRUE(info.info.startsWith(records)) << c.name;
            EXPECT_EQ(LegacyLogRecords(info.info).size(), 2u) << c.name;
        } else {
            EXPECT_EQ(info.info, QByteArray(1, '\0')) << c.name;
        }
    }
    // Trailer bytes without "#SESSIONDATA#" are kept as they are.
    QByteArray bare = records;
    PutU16(bare, int(bare.size()) + 2);
    EXPECT_TRUE(Trailer(RawImage(140, 9000) + bare).info.startsWith(records));
}

TEST(BrowserRules, DamagedLengthsNeverCrash)
{
    const QByteArray good = RawImage(140, 600) + SessionDataBlock(TwoRecords()) + PmBlock(20) + PmBlock(30);
    const QByteArray session = LegacySessionFile(TwoRecords());
    const QByteArray container = ContainerFile({QuickPlan{}, QuickPlan{}});
    for (const QByteArray& base : {good, session, container}) {
        for (qsizetype at = 0; at < base.size(); ++at) {
            for (char v : {char(0), char(0x7F), char(0xFF)}) {
                QByteArray file = base;
                file[at] = v;
                const FileInfo raw = ReadFileInfo(BytesSource(file), true);
                const FileInfo named = ReadFileInfo(BytesSource(file), false);
                for (const FileInfo& info : {raw, named}) {
                    for (const LegacyRecord& r : LegacyLogRecords(info.info))
                        EXPECT_LE(r.p, info.info.size());
                    (void)ReadLegacyRecord(info.info, 0);
                    (void)FirstQuickInfoDates(info.info);
                }
            }
        }
    }
}

TEST(BrowserRules, LegacySessionFiles)
{
    const QByteArray record = TwoRecords().left(LegacyRecordBytes(RecordPlan{}).size());
    struct Case
    {
        const char* name;
        QByteArray file;
        bool read;
    } cases[] = {
        {"6002", LegacySessionFile(record, 6002), true},
        {"6003 after a small first word", LegacySessionFile(record, 6003, true), true},
        {"6004", LegacySessionFile(record, 6004), false},
        {"record cut short", LegacySessionFile(record).left(20), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const FileInfo info = ReadFileInfo(BytesSource(c.file), false);
        EXPECT_EQ(info.kind == Kind::LegacySession, c.read) << c.name;
        EXPECT_EQ(info.icon34, !c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(info.info, record) << c.name;
        }
    }
}

TEST(BrowserRules, ContainersGiveTheirQuickInfoBlocksOnly)
{
    QuickPlan first;
    first.events = 7;
    first.alarms = 2;
    QuickPlan second;
    second.name = QStringLiteral("Second");
    const QByteArray file = ContainerFile({first, second}, 140, 100000);
    QByteArray info;
    ASSERT_TRUE(ReadContainerQuickInfo(BytesSource(file), info));
    EXPECT_LT(info.size(), 2 * 1066 + 200); // the data block is not copied
    FileMan copy;
    ASSERT_TRUE(copy.Parse(info));
    EXPECT_EQ(copy.CountBlocks(QStringLiteral("SessionQuickInfoBlock")), 2);
    EXPECT_EQ(QuickInfoSessionName(*copy.FindBlockData(QStringLiteral("SessionQuickInfoBlock"), 1)),
              QStringLiteral("Second"));
    const std::optional<QuickDates> dates = FirstQuickInfoDates(info);
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->start, OleDateTime(2024, 3, 12, 8, 0, 0));
    // The file's row shows the first session's event and alarm counts.
    EXPECT_EQ(dates->events, 7);
    EXPECT_EQ(dates->alarms, 2);

    // A directory that runs past the end, or no blocks, is not a container.
    EXPECT_FALSE(ReadContainerQuickInfo(BytesSource(file.left(file.size() - 10)), info));
    FileMan empty(140);
    QByteArray none;
    empty.Serialize(none);
    EXPECT_FALSE(ReadContainerQuickInfo(BytesSource(none), info));
    // A container without quick-info blocks gives an empty container.
    FileMan plain(140);
    plain.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray(10, 'a'));
    QByteArray plainBytes;
    plain.Serialize(plainBytes);
    ASSERT_TRUE(ReadContainerQuickInfo(BytesSource(plainBytes), info));
    ASSERT_TRUE(copy.Parse(info));
    EXPECT_EQ(copy.GetBlockCount(), 0);
}

TEST(BrowserRules, GasTexts)
{
    EXPECT_EQ(LegacyGasText(255, 0, true), QString());
    EXPECT_EQ(LegacyGasText(31, 0, false), QStringLiteral("Battery Volts"));
    EXPECT_EQ(LegacyGasText(18, 0, true), QStringLiteral("LEL"));
    EXPECT_TRUE(LegacyGasText(18, 0, false).endsWith(QStringLiteral(" - Instantaneous")));
    EXPECT_TRUE(LegacyGasText(3, 5, true).endsWith(QStringLiteral(" - ") + GetUnitsName(5)));

    QuickPlan q5300;
    q5300.type = 136;
    q5300.gases = {{3, 0}, {18, 0}, {0, 0}};
    EXPECT_EQ(QuickInfoGasRows(QuickInfoBytes(q5300), false).size(), 2u);
    const std::vector<GasRow> all = QuickInfoGasRows(QuickInfoBytes(q5300), true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].text, QStringLiteral("LEL"));
    EXPECT_EQ(all[1].icon, 18);

    QuickPlan q5400;
    q5400.type = 139;
    q5400.gases = {{3, 4}, {7, 0}};
    q5400.gasNames = {QStringLiteral("CO"), QStringLiteral("H2S")};
    const std::vector<GasRow> rows = QuickInfoGasRows(QuickInfoBytes(q5400), false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, QStringLiteral("CO - ") + GetUnitsName(4));
    EXPECT_EQ(rows[1].text, QStringLiteral("H2S"));
    EXPECT_EQ(rows[0].icon, kIconEmpty);
}

TEST(BrowserRules, CaptionMatchingAndLayout)
{
    EXPECT_EQ(FolderCaption(QStringLiteral("/home/user/qrgFiles/")), QStringLiteral("/home/user/qrgFiles/"));
    EXPECT_EQ(FolderCaption(QStringLiteral("/home/user/qrgFiles/x")),
              QStringLiteral("/home/user/qrgFiles/..."));

    const QStringList names{QStringLiteral("Data"), QStringLiteral("data"), QStringLiteral("other")};
    EXPECT_EQ(MatchPathPart(names, QStringLiteral("data")), 1);
    EXPECT_EQ(MatchPathPart(names, QStringLiteral("DATA")), 0);
    EXPECT_EQ(MatchPathPart(names, QStringLiteral("none")), -1);

    LayoutInput in;
    in.clientWidth = in.windowWidth = 1000;
    in.clientHeight = 700;
    in.listTop = 80;
    in.changeDirRight = 228;
    in.buttonWidth = 110;
    in.buttonHeight = 24;
    in.checkHeight = 20;
    LayoutResult r = Layout(in);
    EXPECT_EQ(r.list, QRect(0, 80, 1000, 570));
    EXPECT_FALSE(r.treeShown);
    EXPECT_EQ(r.logBox.x(), 200);
    EXPECT_EQ(r.qrgBox.x(), 400);
    EXPECT_EQ(r.mlgBox.x(), 600);
    EXPECT_EQ(r.qelBox, QRect(800, 660, 200, 20));
    EXPECT_EQ(r.display, QRect(500 - 165, 56, 110, 24));
    // The three buttons stand apart: their frames never touch.
    EXPECT_EQ(r.email.x(), r.display.right() + 1 + kButtonGap);
    EXPECT_EQ(r.cancel.x(), r.email.right() + 1 + kButtonGap);

    in.logBoxShown = false;
    in.pinned = true;
    r = Layout(in);
    EXPECT_TRUE(r.treeShown);
    EXPECT_EQ(r.pin, QRect(0, 80, 250, 19));
    EXPECT_EQ(r.tree, QRect(0, 99, 250, 551));
    EXPECT_EQ(r.list, QRect(250, 80, 750, 570));
    EXPECT_EQ(r.qrgBox, QRect(250, 660, 280, 20));
    EXPECT_EQ(r.mlgBox, QRect(530, 660, 260, 20));
    EXPECT_EQ(r.qelBox, QRect(790, 660, 250, 20));
    EXPECT_EQ(r.display.x(), 500 - (330 - 200) / 2); // the shorter row without the .log box
}

// The file-type line keeps its fifths (quarters without the .log box) while every caption fits its
// place; a caption wider than its place (a 1024-pixel screen, large text) puts the label and boxes one
// after the other at their captions' widths, where the line fits the window that way.
TEST(BrowserRules, FileTypeCaptionsWiderThanTheirPlacesStandOneAfterTheOther)
{
    struct Case
    {
        const char* name;
        int width;
        bool logBox;
        int labelNeed;
        std::array<int, 4> needs;
        std::array<int, 5> lefts; // label, .log, .qrg, .mlg, .qel (.log: -1 when hidden)
        std::array<int, 5> widths;
    } cases[] = {
        {"every caption fits its fifth",
         1000,
         true,
         114,
         {160, 160, 150, 120},
         {40, 200, 400, 600, 800},
         {160, 200, 200, 200, 200}},
        {"not measured", 1000, true, 0, {0, 0, 0, 0}, {40, 200, 400, 600, 800}, {160, 200, 200, 200, 200}},
        {"1020 wide, captions of 222 to 236",
         1020,
         true,
         115,
         {222, 236, 227, 163},
         {40, 157, 381, 619, 848},
         {115, 222, 236, 227, 163}},
        {"large text, the line wider than the window",
         1024,
         true,
         170,
         {250, 270, 265, 215},
         {40, 204, 408, 612, 816},
         {164, 204, 204, 204, 204}},
        {"no .log box, a caption wider than its quarter",
         900,
         false,
         114,
         {0, 260, 240, 160},
         {40, -1, 156, 418, 660},
         {114, 0, 260, 240, 160}},
    };
    for (const Case& c : cases) {
        LayoutInput in;
        in.clientWidth = in.windowWidth = c.width;
        in.clientHeight = 700;
        in.listTop = 80;
        in.buttonWidth = 110;
        in.buttonHeight = 24;
        in.checkHeight = 20;
        in.logBoxShown = c.logBox;
        in.labelNeed = c.labelNeed;
        for (int k = 0; k < 4; ++k)
            in.boxNeeds[k] = c.needs[std::size_t(k)];
        const LayoutResult r = Layout(in);
        const QRect rects[5] = {r.label, r.logBox, r.qrgBox, r.mlgBox, r.qelBox};
        for (int k = 0; k < 5; ++k) {
            if (k == 1 && !c.logBox)
                continue;
            EXPECT_EQ(rects[k].left(), c.lefts[std::size_t(k)]) << c.name << ", item " << k;
            EXPECT_EQ(rects[k].width(), c.widths[std::size_t(k)]) << c.name << ", item " << k;
            EXPECT_EQ(rects[k].top(), 660) << c.name << ", item " << k;
        }
    }
}
