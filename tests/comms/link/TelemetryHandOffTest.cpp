// The link's telemetry log hand-off: the day log's runs kept apart on page images built from the page
// layout, the name rules, and LoadRemoteFiles with scripted account, browser and backup hosts.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "comms/CommsMsgDlg.h"
#include "comms/LinkNames.h"
#include "comms/link/MeridaneTrelvixLink.h"
#include "data/core/FileMan.h"
#include "data/logs/FlashRecordReader.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/comms/bar/CommsTestKit.h"
#include "tests/data/params/ImageBuilder.h"

namespace {

// ---- Page images: 256-byte pages of 0xFF with the page mark at 252-253.
class Pages
{
public:
    int Add(std::uint16_t mark)
    {
        image.append(QByteArray(256, char(0xFF)));
        const int p = int(image.size() / 256) - 1;
        u16(p, 252, mark);
        return p;
    }
    void u16(int p, int at, std::uint16_t v)
    {
        image[p * 256 + at] = char(v & 0xFF);
        image[p * 256 + at + 1] = char(v >> 8);
    }
    void u32(int p, int at, std::uint32_t v)
    {
        u16(p, at, std::uint16_t(v));
        u16(p, at + 2, std::uint16_t(v >> 16));
    }
    void fill(int p, int from, int to, char value)
    {
        for (int i = from; i <= to; ++i)
            image[p * 256 + i] = value;
    }
    // A run's start stamp at bytes 0-28: its date/time (bytes 4-11) from `seed`, bytes 24 and
    // 25-26 the page mark it was written with.
    void Stamp(int p, std::uint8_t seed, std::uint16_t mark)
    {
        fill(p, 0, 27, char(0x10));
        for (int i = 4; i < 12; ++i)
            image[p * 256 + i] = char(seed + i);
        image[p * 256 + 24] = char(0xA0 + seed);
        u16(p, 25, mark);
        image[p * 256 + 28] = char(0xFD);
    }
    // A closing record ending at m: count u16 at m-26, A at m-16, C at m-8, other bytes data.
    void Close(int p, int m, std::uint32_t a, std::uint16_t count, std::uint32_t c)
    {
        fill(p, m - 28, m - 1, char(0x20));
        u16(p, m - 26, count);
        u32(p, m - 16, a);
        u32(p, m - 12, 0xDEADBEEF);
        u32(p, m - 8, c);
        image[p * 256 + m] = char(0xFE);
    }
    std::uint8_t at(int p, int i) const { return std::uint8_t(image[p * 256 + i]); }
    std::uint16_t U16(int p, int i) const { return std::uint16_t(at(p, i) | at(p, i + 1) << 8); }
    std::uint32_t U32(int p, int i) const { return U16(p, i) | std::uint32_t(U16(p, i + 2)) << 16; }
    bool Erased(int p, int from, int to) const
    {
        for (int i = from; i <= to; ++i)
            if (at(p, i) != 0xFF)
                return false;
        return true;
    }
    int Count() const { return int(image.size() / 256); }
    bool CrcHolds(int p) const
    {
        return FlashRecordReader::PageCrcMatches(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(image.constData()) + p * 256, 256));
    }
    bool CrcsHold() const
    {
        for (int p = 0; p < Count(); ++p)
            if (!CrcHolds(p))
                return false;
        return true;
    }
    void StoreCrcs()
    {
        for (int p = 0; p < Count(); ++p)
            FlashRecordReader::StorePageCrc(
                std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(image.data()) + p * 256, 256));
    }

    QByteArray image;
};

// Three runs of one unit, one page each, written with marks 0x1111, 0x2222 and 0x3333; each run's
// closing record holds 100, 200, 300 at m-16 and 20 at m-26. Every page's check holds.
Pages ThreeRuns()
{
    Pages log;
    const std::uint16_t marks[] = {0x1111, 0x2222, 0x3333};
    for (int r = 0; r < 3; ++r) {
        const int p = log.Add(marks[r]);
        log.Stamp(p, std::uint8_t(r * 16), marks[r]);
        log.fill(p, 29, 200, char(0x30 + r)); // readings
        log.Close(p, 229, std::uint32_t(100 * (r + 1)), 20, std::uint32_t(7 + r));
    }
    log.StoreCrcs();
    return log;
}

// Runs of `pages` pages each, written with `marks`; the last page of each run ends with its closing
// record.
Pages Runs(std::initializer_list<std::pair<std::uint16_t, int>> runs)
{
    Pages log;
    int r = 0;
    for (const auto& [mark, pages] : runs) {
        for (int i = 0; i < pages; ++i) {
            const int p = log.Add(mark);
            if (i == 0)
                log.Stamp(p, std::uint8_t(r * 16), mark);
            log.fill(p, 29, 200, char(0x30 + r));
            if (i + 1 == pages)
                log.Close(p, 229, 100, 20, 7);
        }
        ++r;
    }
    log.StoreCrcs();
    return log;
}

// The record bytes (0-251) of every page.
QList<QByteArray> Records(const Pages& log)
{
    QList<QByteArray> out;
    for (int p = 0; p < log.Count(); ++p)
        out << log.image.mid(p * 256, 252);
    return out;
}

TEST(JoinedLog, RunsOfMarksOfTheirOwnReachTheParserAsTheUnitWroteThem)
{
    Pages log = ThreeRuns();
    const QByteArray sent = log.image;
    ASSERT_TRUE(MeridaneTrelvixLink::RepairJoinedLog(log.image));
    EXPECT_EQ(log.image, sent); // start stamps, closing records and marks as the unit wrote them
}

TEST(JoinedLog, ARunWrittenWithTheMarkOfTheRunBeforeGetsAMarkOfItsOwn)
{
    struct Case
    {
        const char* what;
        Pages log;
        std::vector<int> kept;                  // pages whose mark stays
        std::vector<std::vector<int>> remarked; // pages given one new mark together
    };
    const Case cases[] = {
        {"the middle run", Runs({{0x1111, 1}, {0x1111, 1}, {0x3333, 1}}), {0, 2}, {{1}}},
        {"a run of two pages", Runs({{0x1111, 2}, {0x1111, 2}}), {0, 1}, {{2, 3}}},
        {"the next mark up is the next run's", Runs({{0x1111, 1}, {0x1111, 1}, {0x1112, 1}}), {0, 2}, {{1}}},
        {"three runs of one mark: the middle one is told apart", Runs({{0x1111, 1}, {0x1111, 2}, {0x1111, 1}}),
         {0, 3}, {{1, 2}}},
        {"the mark wraps", Runs({{0xFFFF, 1}, {0xFFFF, 1}}), {0}, {{1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pages log = c.log;
        const Pages before = c.log;
        ASSERT_TRUE(MeridaneTrelvixLink::RepairJoinedLog(log.image));
        ASSERT_EQ(log.Count(), before.Count());
        EXPECT_EQ(Records(log), Records(before)); // no record touched
        EXPECT_TRUE(log.CrcsHold());
        for (int p : c.kept)
            EXPECT_EQ(log.U16(p, 252), before.U16(p, 252)) << p;
        for (const std::vector<int>& run : c.remarked) {
            const std::uint16_t mark = log.U16(run.front(), 252);
            for (int p : run)
                EXPECT_EQ(log.U16(p, 252), mark) << p;
            const int first = run.front(), last = run.back();
            EXPECT_NE(mark, log.U16(first - 1, 252)) << "the run before";
            if (last + 1 < log.Count()) {
                EXPECT_NE(mark, log.U16(last + 1, 252)) << "the run after";
            }
        }
    }
}

TEST(JoinedLog, ADamagedPageStaysDamaged)
{
    // The parser must still meet the damage and say so; only pages whose check held are checked again.
    Pages log = Runs({{0x1111, 1}, {0x1111, 2}});
    log.image[2 * 256 + 254] = char(log.image[2 * 256 + 254] ^ 0x5A);
    ASSERT_TRUE(MeridaneTrelvixLink::RepairJoinedLog(log.image));
    EXPECT_NE(log.U16(1, 252), 0x1111);
    EXPECT_EQ(log.U16(2, 252), log.U16(1, 252));
    EXPECT_TRUE(log.CrcHolds(1));
    EXPECT_FALSE(log.CrcHolds(2));
}

TEST(JoinedLog, AMarkChangeWithoutAClosingRecordIsLeftToTheParser)
{
    // A run that ended without its closing record (the unit's battery gave out): its pages are no part
    // of the run after it, which the parser reads back to the mark change only.
    Pages log;
    const int a = log.Add(0x1111);
    log.fill(a, 0, 200, char(0x41));
    const int b = log.Add(0x2222);
    log.fill(b, 29, 200, char(0x42));
    log.Close(b, 229, 100, 20, 7);
    log.StoreCrcs();
    const QByteArray sent = log.image;
    ASSERT_TRUE(MeridaneTrelvixLink::RepairJoinedLog(log.image));
    EXPECT_EQ(log.image, sent);
}

TEST(JoinedLog, SizesAndEmptyTrailingPages)
{
    struct Case
    {
        const char* what;
        std::function<void(Pages&)> build;
        bool ok;
        int pages;
    };
    const Case cases[] = {
        {"700 bytes",
         [](Pages& l) {
             l = ThreeRuns();
             l.image.truncate(700);
         },
         true, 2},
        {"less than a page", [](Pages& l) { l.image = QByteArray(200, char(0xFF)); }, false, 0},
        {"two erased pages at the end",
         [](Pages& l) {
             l = ThreeRuns();
             l.Add(0x3333);
             l.Add(0x3333);
         },
         true, 3},
        {"a run still logging when the file was sent",
         [](Pages& l) {
             l = ThreeRuns();
             const int p = l.Add(0x4444);
             l.fill(p, 0, 100, char(0x41));
         },
         true, 3},
        {"a single page is never dropped", [](Pages& l) { l.Add(0x1111); }, true, 1},
        {"0xFE too near the page start is no closing record",
         [](Pages& l) {
             l = ThreeRuns();
             const int p = l.Add(0x3333);
             l.image[p * 256 + 20] = char(0xFE);
         },
         true, 3},
        {"a closing record whose first byte is the page's first",
         [](Pages& l) {
             l = ThreeRuns();
             const int p = l.Add(0x4444);
             l.Close(p, 28, 1, 1, 1);
         },
         true, 4},
    };
    for (const Case& c : cases) {
        Pages log;
        c.build(log);
        log.StoreCrcs();
        const QByteArray sent = log.image;
        EXPECT_EQ(MeridaneTrelvixLink::RepairJoinedLog(log.image), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(log.Count(), c.pages) << c.what;
            EXPECT_EQ(log.image, sent.left(c.pages * 256)) << c.what; // the pages kept are as sent
        }
    }
}

TEST(JoinedLog, NameRules)
{
    const std::pair<const char*, bool> configs[] = {
        {"UNIT7.cfg", true}, {"2024_03_01_10_15_00_UNIT7.cfg", false}, {"UNIT_7.cfg", false}, {"", true}};
    for (const auto& [name, plain] : configs)
        EXPECT_EQ(MeridaneTrelvixLink::IsPlainConfigName(name), plain) << name;
    const std::pair<const char*, bool> files[] = {
        {"UNIT7_0305.log", true}, {"", false},         {"../x.log", false}, {"..", false},
        {"a/b.log", false},       {"a\\b.log", false}, {"C:x.log", false},  {"a\nb.log", false},
        {"unit 7 #2.log", true},
    };
    for (const auto& [name, plain] : files)
        EXPECT_EQ(MeridaneTrelvixLink::IsPlainFileName(name), plain) << name;
}

// ---- LoadRemoteFiles with scripted hosts.

class NoUnitLink final : public MeridaneTrelvixLink
{
};

// A link with a connected unit whose worker takes every operation and never answers.
class BusyLink final : public MeridaneTrelvixLink
{
public:
    std::uint32_t last = 0;
    bool StartOperation(int, std::uint32_t request) override
    {
        last = request;
        return true;
    }
    void Post(std::uint32_t id, WPARAM_T w, LPARAM_T l, const QByteArray& bytes = {})
    {
        RegisteredMessage m;
        m.id = id;
        m.wParam = w;
        m.lParam = l;
        m.payload = boost::make_shared<QByteArray>(bytes);
        onRegisteredMessage(m);
    }
    void ConnectUnit()
    {
        LinkNames::Reset();
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName("Tlm");
        InitControls();
        EnableComms(true);
        Deliver();
        Post(msg::CommsStateChanged, 3, 0);
        Post(msg::CommsFinished, last, 0,
             ImageBuilder(128, 1).text(50, "Tlm").u32(76, 0x1000).u32(96, 0x9000).withChecksum());
        Post(msg::CommsFinished, last, 0, ImageBuilder(92, 2).u32(4, 0x2000).u32(8, 0x100).withChecksum());
        Deliver();
    }
};

struct ScriptedFiles : TelemetryFilesHost
{
    bool confirm = true;
    TelemetryAccount typed{"ftp.example.net", "unit", "s3cret"};
    std::vector<TelemetryAccount> offered;
    Browse browse = Browse::Fetched;
    QString name = "UNIT7_0305.log";
    std::map<QString, QByteArray> fetch; // files the browser leaves in the temp folder

    bool ConfirmAccount(QWidget*, TelemetryAccount& account) override
    {
        offered.push_back(account);
        if (!confirm)
            return false;
        account = typed;
        return true;
    }
    Browse BrowseFiles(QWidget*, const TelemetryAccount&, QString& answer) override
    {
        QDir().mkpath(Paths::TempFolder());
        for (const auto& [file, bytes] : fetch) {
            QFile f(Paths::TempFolder() + "/" + file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        answer = name;
        return browse;
    }
};

struct ScriptedBackups : ConfigBackupHost
{
    bool restore = false;
    QStringList asked;
    bool boxShown = false;
    bool RestoreBackup(QWidget*, const QString& folder, const QString& found, FileMan& container) override
    {
        asked << found;
        EXPECT_EQ(folder, Paths::TempFolder());
        for (QWidget* w : QApplication::topLevelWidgets())
            boxShown = boxShown || (qobject_cast<CCommsMsgDlg*>(w) && w->isVisible());
        if (restore)
            container.AddBlock("USER", QByteArray(128, 'R'));
        return restore;
    }
};

QByteArray Config(char fill)
{
    FileMan f(140);
    f.AddBlock("HW_INFO", QByteArray(128, fill));
    f.AddBlock("USER", QByteArray(128, fill));
    QByteArray out;
    f.Serialize(out);
    return out;
}

class HandOff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(Paths::TempFolder()).removeRecursively();
        QFile::remove(debugCopy());
        TelemetryFilesHost::Install(&files);
        ConfigBackupHost::Install(&backups);
        files.fetch = {{"UNIT7_0305.log", ThreeRuns().image},
                       {"UNIT7.cfg", Config('P')},
                       {"2024_03_01_10_15_00_UNIT7.cfg", Config('D')}};
        Journal().clear();
    }
    void TearDown() override
    {
        TelemetryFilesHost::Install(nullptr);
        ConfigBackupHost::Install(nullptr);
    }
    // The log as handed on, kept for inspection in the program's temp folder.
    static QString debugCopy() { return Paths::TempFolder() + "/joined_FTP.log"; }
    bool run() { return link.LoadRemoteFiles(&requester, target, 0); }
    std::vector<Heard> answers()
    {
        std::vector<Heard> out;
        for (const Heard& h : Deliver())
            if (h.who == "requester")
                out.push_back(h);
        return out;
    }
    bool boxVisible() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CCommsMsgDlg*>(w) && w->isVisible())
                return true;
        return false;
    }
    QStringList texts() const
    {
        return prompt.texts();
    }

    ScriptedPrompt prompt;
    ScriptedFiles files;
    ScriptedBackups backups;
    NoUnitLink link;
    Recorder requester{"requester"};
    boost::shared_ptr<QByteArray> target = boost::make_shared<QByteArray>("old bytes");
};

TEST_F(HandOff, ThePlainConfigAndTheLogReachTheRequesterAsOneContainer)
{
    ASSERT_TRUE(run());
    EXPECT_EQ(answers(), std::vector<Heard>({{"requester", "Comms Finished", 0, 0, {}}}));
    EXPECT_TRUE(prompt.calls().empty()) << texts().join("|").toStdString();
    FileMan delivered;
    ASSERT_TRUE(delivered.Parse(*target));
    EXPECT_EQ(delivered.GetVersion(), 140);
    EXPECT_EQ(*delivered.FindBlockData("USER"), QByteArray(128, 'P')); // the plain file, not the dated one
    QByteArray repaired = ThreeRuns().image;
    ASSERT_TRUE(MeridaneTrelvixLink::RepairJoinedLog(repaired));
    EXPECT_EQ(*delivered.FindBlockData("FLASH"), repaired);
    QFile copy(debugCopy());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), repaired);
    // Nothing among the user's own files.
    EXPECT_FALSE(QFile::exists(Paths::DataFolder() + "/joined_FTP.log"));
    EXPECT_TRUE(backups.asked.isEmpty());
    EXPECT_FALSE(boxVisible());
    // The fetched files are only read.
    QFile log(Paths::TempFolder() + "/UNIT7_0305.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), ThreeRuns().image);
}

TEST_F(HandOff, TwoPlainConfigsAreRefused)
{
    files.fetch["UNIT8.cfg"] = Config('Q');
    EXPECT_FALSE(run());
    EXPECT_EQ(texts(), QStringList({"Error: There is more than one CFG File"}));
    EXPECT_TRUE(answers().empty());
    EXPECT_EQ(*target, "old bytes");
    EXPECT_FALSE(boxVisible());
}

TEST_F(HandOff, WithoutAUsableConfigABackupIsOffered)
{
    for (const bool restored : {true, false}) {
        SCOPED_TRACE(restored);
        QDir(Paths::TempFolder()).removeRecursively();
        prompt.clear();
        backups.asked.clear();
        backups.boxShown = false;
        backups.restore = restored;
        files.fetch.erase("UNIT7.cfg");
        files.fetch["UNIT7.cfg"] = "damaged";
        EXPECT_EQ(run(), restored);
        EXPECT_EQ(backups.asked, QStringList({"UNIT7.cfg"}));
        EXPECT_TRUE(backups.boxShown);
        EXPECT_FALSE(boxVisible());
        if (restored) {
            EXPECT_EQ(answers().size(), 1u);
            FileMan delivered;
            ASSERT_TRUE(delivered.Parse(*target));
            EXPECT_EQ(*delivered.FindBlockData("USER"), QByteArray(128, 'R'));
            EXPECT_EQ(delivered.FindBlockData("HW_INFO"), nullptr); // nothing of the damaged file
        } else {
            EXPECT_EQ(texts(), QStringList({"An error occurred while loading the config file"}));
            EXPECT_TRUE(answers().empty());
        }
    }
    // No plain file at all: the backup host hears no name.
    QDir(Paths::TempFolder()).removeRecursively();
    files.fetch.erase("UNIT7.cfg");
    backups.asked.clear();
    run();
    EXPECT_EQ(backups.asked, QStringList({""}));
}

TEST_F(HandOff, CancelledAccountOrBrowserIsSilent)
{
    files.confirm = false;
    EXPECT_FALSE(run());
    EXPECT_FALSE(link.HasTelemetryAccount());
    files.confirm = true;
    files.browse = TelemetryFilesHost::Browse::Cancelled;
    EXPECT_FALSE(run());
    EXPECT_TRUE(link.HasTelemetryAccount());
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_TRUE(answers().empty());
    EXPECT_FALSE(QFile::exists(debugCopy()));
}

TEST_F(HandOff, TheRememberedAccountIsOfferedOnTheNextCall)
{
    Profile::WriteString("Miscellaneous", "IP Address", "10.1.2.3");
    ASSERT_TRUE(run());
    ASSERT_TRUE(run());
    ASSERT_EQ(files.offered.size(), 2u);
    EXPECT_TRUE(files.offered[0].user.isEmpty());
    EXPECT_TRUE(files.offered[0].password.isEmpty());
    EXPECT_EQ(files.offered[0].server, "10.1.2.3");
    EXPECT_EQ(files.offered[1].user, "unit");
    EXPECT_EQ(files.offered[1].password, "s3cret");
    EXPECT_EQ(files.offered[1].server, "10.1.2.3"); // the profile's server, as the dialog then replaces it
    EXPECT_EQ(link.TelemetryUser(), "unit");
}

TEST_F(HandOff, NoLogReadMeansAFailedDownloadNotAnEmptyOne)
{
    struct Case
    {
        const char* what;
        TelemetryFilesHost::Browse browse;
        QString name;
    };
    const Case cases[] = {
        {"a name with a path part", TelemetryFilesHost::Browse::Fetched, "../UNIT7_0305.log"},
        {"a name with a drive", TelemetryFilesHost::Browse::Fetched, "C:UNIT7_0305.log"},
        {"a file that is not there", TelemetryFilesHost::Browse::Fetched, "UNIT9.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *target = "old bytes";
        files.browse = c.browse;
        files.name = c.name;
        EXPECT_TRUE(run());
        EXPECT_EQ(answers(), std::vector<Heard>({{"requester", "Comms Failed", 0, 0, {}}}));
        EXPECT_TRUE(target->isEmpty());
        EXPECT_FALSE(QFile::exists(debugCopy()));
        EXPECT_FALSE(boxVisible());
        EXPECT_TRUE(prompt.calls().empty());
    }
}

TEST_F(HandOff, ABrowserThatCouldNotListTheServerEndsTheHandOffWithoutAWord)
{
    // The browser has reported why (a wrong password, no server); it fetched nothing. Stale files in
    // the temp folder or none at all: no backup copy offered, no second error, nothing delivered.
    files.browse = TelemetryFilesHost::Browse::Other;
    for (const bool stale : {true, false}) {
        SCOPED_TRACE(stale);
        QDir(Paths::TempFolder()).removeRecursively();
        if (!stale)
            files.fetch.clear();
        *target = "old bytes";
        EXPECT_FALSE(run());
        EXPECT_TRUE(prompt.calls().empty()) << texts().join("|").toStdString();
        EXPECT_TRUE(backups.asked.isEmpty());
        EXPECT_TRUE(answers().empty());
        EXPECT_EQ(*target, "old bytes");
        EXPECT_FALSE(boxVisible());
        EXPECT_FALSE(QFile::exists(debugCopy()));
        EXPECT_TRUE(link.HasTelemetryAccount()); // the account was confirmed; the next call offers it
    }
}

TEST_F(HandOff, ALogOfLessThanOnePageIsNotJoined)
{
    files.fetch["UNIT7_0305.log"] = QByteArray(100, char(0xFF));
    EXPECT_FALSE(run());
    EXPECT_EQ(texts(), QStringList({"Error:The size of the file is not correct",
                                    "Error: Sessions were not joined correctly"}));
    EXPECT_TRUE(answers().empty());
    EXPECT_FALSE(boxVisible());
}

TEST_F(HandOff, RefusedWhileALinkRequestRuns)
{
    BusyLink busy;
    busy.ConnectUnit();
    ASSERT_TRUE(busy.IsUnitConnected());
    ASSERT_TRUE(busy.ReadParameters(&requester, boost::make_shared<QByteArray>(), 0));
    const auto runningTarget = boost::make_shared<QByteArray>("the request's");
    EXPECT_FALSE(busy.LoadRemoteFiles(&requester, runningTarget, 0));
    EXPECT_TRUE(files.offered.empty()); // nothing shown
    EXPECT_EQ(*runningTarget, "the request's");
    EXPECT_TRUE(busy.IsRequestRunning());
}

TEST_F(HandOff, WithoutTheFilesHostNothingHappens)
{
    TelemetryFilesHost::Install(nullptr);
    EXPECT_FALSE(run());
    EXPECT_TRUE(answers().empty());
}

} // namespace
