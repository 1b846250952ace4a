// The service page's pure rules: the patch reader, the patch writes and their failure texts, the
// save names, the serial list's form, the Modbus dialog's columns and reply check, the status line.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "service/ModbusRules.h"
#include "service/ServiceStatus.h"
#include "service/production/ProductionRules.h"
#include "tests/platform/ScopedTimeZone.h"

using namespace production;

namespace {

const QByteArray kHeader = "base,offset,unused,size,low,high,value\r\n";

} // namespace

TEST(PatchReader, EntriesAndBadLines)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        int errorLine;
        std::vector<std::tuple<int, int, long long>> entries; // address, size, value
    };
    const Case cases[] = {
        {"worked example", "100,20,0,2,0,65535,4660\r\n", 0, {{120, 2, 4660}}},
        {"nine fields: the rest of the line is skipped", "10,1,0,1,0,255,7,99,98\r\n", 0, {{11, 1, 7}}},
        {"leading blanks", " 10, 2,0, 4, 0, 99999999, 12345678\r\n", 0, {{12, 4, 12345678}}},
        {"last line without CR LF is not applied", "1,0,0,1,0,9,3\r\n2,0,0,1,0,9,4", 0, {{1, 1, 3}}},
        {"blank lines are skipped", "1,0,0,1,0,9,3\r\n\r\n2,0,0,1,0,9,4\r\n", 0, {{1, 1, 3}, {2, 1, 4}}},
        {"field not a number", "1,0,0,1,0,9,3\r\n2,x,0,1,0,9,4\r\n", 3, {}},
        {"too few fields", "1,0,0,1,0,9\r\n", 2, {}},
        {"size 5", "1,0,0,5,0,9,3\r\n", 2, {}},
        {"size 0", "1,0,0,0,0,9,3\r\n", 2, {}},
        {"bytes past the image", "8190,0,0,4,0,9,3\r\n", 2, {}},
        {"negative address", "-1,0,0,1,0,9,3\r\n", 2, {}},
        {"value above its bounds", "1,0,0,1,0,9,3\r\n1,0,0,1,0,9,10\r\n", 3, {}},
        {"value below its bounds", "1,0,0,1,5,9,4\r\n", 2, {}},
        {"bare LF line", "1,0,0,1,0,9,3\n2,0,0,1,0,9,4\r\n", 2, {}},
    };
    for (const Case& c : cases) {
        const PatchParse p = ParsePatch(kHeader + c.body);
        EXPECT_EQ(p.errorLine, c.errorLine) << c.name << " " << p.error.toStdString();
        EXPECT_EQ(p.error.isEmpty(), c.errorLine == 0) << c.name;
        ASSERT_EQ(p.entries.size(), c.entries.size()) << c.name;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(p.entries[i].address, std::get<0>(c.entries[i])) << c.name;
            EXPECT_EQ(p.entries[i].size, std::get<1>(c.entries[i])) << c.name;
            EXPECT_EQ(p.entries[i].value, std::get<2>(c.entries[i])) << c.name;
        }
    }
    EXPECT_TRUE(ParsePatch("only a header\r\n").entries.empty());
    EXPECT_EQ(ParsePatch("").errorLine, 0);
}

TEST(PatchReader, WritesGoHighestAddressFirstAndFailuresNameTheirByte)
{
    PatchEntry e;
    e.address = 120;
    e.size = 2;
    e.value = 4660;
    EXPECT_EQ(PatchWrites(e), (std::vector<std::pair<int, int>>{{121, 0x12}, {120, 0x34}}));
    e.size = 4;
    e.value = 0x11223344;
    EXPECT_EQ(PatchWrites(e),
              (std::vector<std::pair<int, int>>{{123, 0x11}, {122, 0x22}, {121, 0x33}, {120, 0x44}}));
    EXPECT_EQ(PatchWriteFailureText(3, 120),
              QStringLiteral("3Could not write to instrument! Aborting operation..."));
    EXPECT_EQ(PatchWriteFailureText(2, 120),
              QStringLiteral("2Could not write to instrument! Aborting operation..."));
    EXPECT_EQ(PatchWriteFailureText(1, 120), QStringLiteral("1Patch Address Val = 121"));
    EXPECT_EQ(PatchWriteFailureText(0, 120), QStringLiteral("0Patch Address Val = 120"));
    EXPECT_EQ(PatchNameBytes(QStringLiteral("/x/y/fix.v2.csv"), CodePage::kAnsi),
              QByteArray("fix.v2\0\0", 8));
    EXPECT_EQ(PatchNameBytes(QStringLiteral("/x/averylongname.csv"), CodePage::kAnsi),
              QByteArray("averylon"));
}

TEST(SaveNames, CounterFollowsTheLargestExistingName)
{
    const QDate day(2024, 3, 15);
    const QString prefix = SaveNamePrefix(day, QStringLiteral("S1"), QStringLiteral("/share/cfg.bin"));
    EXPECT_EQ(prefix, QStringLiteral("20240315_S1_cfg_"));
    struct Case
    {
        QStringList existing;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "20240315_S1_cfg_01.cfg"},
        {{"20240315_S1_cfg_01.cfg", "20240315_S1_cfg_07.cfg"}, "20240315_S1_cfg_08.cfg"},
        {{"20240315_S1_cfg_99.cfg"}, "20240315_S1_cfg_100.cfg"},
        {{"20240315_S1_cfg_100.cfg", "20240315_S1_cfg_7.cfg"}, "20240315_S1_cfg_101.cfg"},
        {{"20240315_S1_cfg_0x.cfg", "20240315_S1_cfg_.cfg", "20240315_S1_cfg_03.txt",
          "20240316_S1_cfg_05.cfg"},
         "20240315_S1_cfg_01.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeSaveFileName(prefix, c.existing), QString::fromLatin1(c.expected));
    // The serial text keeps only letters, digits, '_' and '-'; the title loses only its last extension.
    EXPECT_EQ(SaveNamePrefix(day, QStringLiteral("../A b/7_x-9"), QStringLiteral("/s/a.b.cfg")),
              QStringLiteral("20240315_Ab7_x-9_a.b_"));
}

TEST(SerialList, TwoBytesLittleEndian)
{
    EXPECT_EQ(SerialListNumber(SerialListBytes(8123)), 8123);
    EXPECT_EQ(SerialListBytes(8124), QByteArray("\xBC\x1F", 2));
    EXPECT_EQ(SerialListNumber(QByteArray("\x01", 1)), std::nullopt);
    EXPECT_TRUE(IsSerialInRange(5300) && IsSerialInRange(10000));
    EXPECT_FALSE(IsSerialInRange(5299) || IsSerialInRange(10001));
}

TEST(ConfigImage, ExactOrLongFormOnly)
{
    QByteArray longer(kLongConfigSize, '\1');
    longer[8192] = '\2';
    EXPECT_EQ(ConfigImageFromFile(longer)->size(), 8192);
    EXPECT_FALSE(ConfigImageFromFile(longer)->contains('\2'));
    EXPECT_TRUE(ConfigImageFromFile(QByteArray(8192, '\0')));
    EXPECT_FALSE(ConfigImageFromFile(QByteArray(8191, '\0')));
    EXPECT_EQ(DateBytes(QDate(2024, 3, 15)), QByteArray("\x0F\x03\x18", 3));
    EXPECT_EQ(DateBytes(QDate(2300, 1, 1)).at(2), char(300 & 0xFF));
    EXPECT_EQ(SensorDateRegister(1), 821);
    EXPECT_EQ(SensorDateRegister(6), 981);
}

TEST(ModbusDialogRules, ColumnsStayOneRunFromColumnZero)
{
    using modbusdlg::Columns;
    const Columns first{true, false, false, false, false, false, false, false};
    const Columns on5 = modbusdlg::ApplyColumnCheck(first, 5, true);
    EXPECT_EQ(on5, (Columns{true, true, true, true, true, true, false, false}));
    EXPECT_EQ(modbusdlg::ColumnCount(on5), 6);
    const Columns all{true, true, true, true, true, true, true, true};
    EXPECT_EQ(modbusdlg::ApplyColumnCheck(all, 2, false),
              (Columns{true, true, false, false, false, false, false, false}));
    EXPECT_EQ(modbusdlg::ApplyColumnCheck(first, 0, false), first);
    EXPECT_EQ(modbusdlg::ColumnCaption(32, 2, true), QStringLiteral("34"));
    EXPECT_EQ(modbusdlg::ColumnCaption(32, 3, false), QStringLiteral("base +3"));
}

TEST(ModbusDialogRules, ReplyFrames)
{
    using modbusdlg::ReplyOutcome;
    const QByteArray read4("\0\0\0\0\0\x07\0\x03\x04\0\x2A\0\x07", 13);
    const ReplyOutcome r = modbusdlg::CheckReplyFrame(read4);
    EXPECT_EQ(r.kind, ReplyOutcome::ReadValues);
    EXPECT_EQ(r.values[0], 42);
    EXPECT_EQ(r.values[1], 7);
    EXPECT_FALSE(r.values[2]);
    // A byte count beyond the frame reads only what is there.
    const ReplyOutcome cut = modbusdlg::CheckReplyFrame(QByteArray("\0\0\0\0\0\x07\0\x03\x10\0\x2A", 11));
    EXPECT_EQ(cut.values[0], 42);
    EXPECT_FALSE(cut.values[1]);
    EXPECT_EQ(modbusdlg::CheckReplyFrame(QByteArray(7, '\0')).kind, ReplyOutcome::TooSmall);
    EXPECT_EQ(modbusdlg::CheckReplyFrame(QByteArray("\0\0\0\0\0\x06\0\x10", 8)).kind,
              ReplyOutcome::WriteDone);
    EXPECT_EQ(modbusdlg::CheckReplyFrame(QByteArray("\0\0\0\0\0\x03\0\x83\x02", 9)).kind,
              ReplyOutcome::Failed);
}

TEST(ServiceStatus, The5300ShowsFirmwareAndBuildDate)
{
    const QLocale c(QLocale::C);
    const QString plain =
        service::PlainStatusText(QStringLiteral("Connected: Serial # 6123"), QStringLiteral("5300"));
    EXPECT_EQ(plain, QStringLiteral("Connected: Serial # 6123 5300"));
    const OleDateTime built(2024, 3, 5, 12, 30, 0);
    EXPECT_EQ(service::ConnectedStatusText(plain, 4, 123, built, c),
              plain + QStringLiteral(" - Firmware Version:1.23 Build Date: ") +
                  c.toString(built.toQDateTime(), QLocale::ShortFormat));
    EXPECT_EQ(service::ConnectedStatusText(plain, 2, 123, built, c), plain);
}

TEST(ServiceStatus, ABuildDateInTheHourADaylightSavingChangeSkipsIsShown)
{
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    for (const SkippedWallClock& z : kSkippedWallClocks) {
        const ScopedTimeZone zone(z.zone);
        const OleDateTime built(z.year, z.month, z.day, z.hour, z.minute, 0);
        const QString text = service::ConnectedStatusText(QStringLiteral("5300"), 4, 123, built, uk);
        EXPECT_TRUE(text.endsWith(QStringLiteral("Build Date: %1/%2/%3 %4:%5")
                                      .arg(z.day, 2, 10, QLatin1Char('0'))
                                      .arg(z.month, 2, 10, QLatin1Char('0'))
                                      .arg(z.year)
                                      .arg(z.hour, 2, 10, QLatin1Char('0'))
                                      .arg(z.minute, 2, 10, QLatin1Char('0'))))
            << z.zone << ": " << text.toStdString();
    }
}
