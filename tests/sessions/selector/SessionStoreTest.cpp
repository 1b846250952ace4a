// Storing the selector's sessions as session files: without prompting in the default folder under
// the display name, with prompting in the folder chosen once per log, files already stored left alone,
// failed writes reported, and the raw download file's quick-info records rewritten with the paths.
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "data/model/ModelTime.h"
#include "data/model/SessionFile.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionSelectorDoc.h"
#include "sessions/rules/SelectorRules.h"
#include "tests/data/logs/MessageRecorder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/platform/OrdinaryUser.h"
#include "tests/sessions/SelectorTestKit.h"

namespace {

class SessionStore : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeSelectorHost host;
    MessageRecorder view;
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    CSessionSelectorDoc doc{&host};
    std::vector<QString> dialogs; // the default folder each Store Session dialog was shown with
    CSessionSelectorDoc::StoreChoice answer{1, {}};

    void SetUp() override
    {
        doc.SetView(&view);
        doc.SetClock([] { return QDate(2024, 1, 1); });
        doc.SetStoreDialogRunner([this](const QString& defaultFolder) {
            dialogs.push_back(defaultFolder);
            return answer;
        });
        UseFolders(Qel(), Qrg());
    }
    QString Qel() const { return dir.filePath(QStringLiteral("qel")) + QLatin1Char('/'); }
    QString Qrg() const { return dir.filePath(QStringLiteral("qrg")) + QLatin1Char('/'); }
    QStringList Files(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // A log named `logName` of `count` sessions "S1".., read from `parentFile`.
    LogPtr MakeLog(const QString& logName, int count, const QString& parentFile = {})
    {
        LogPtr log(new Log(logName, parentFile, 0));
        for (int i = 1; i <= count; ++i) {
            SessionPtr s(new Session(i, logName, 1));
            s->SetName(QStringLiteral("S%1").arg(i));
            s->SetParentLog(logName, parentFile);
            log->AddSession(s);
        }
        return log;
    }
    // A Type B download of `runs` sessions saved as a raw file and parsed, as after a download.
    LogPtr Download(int runs)
    {
        TypeBCDImageBuilder b;
        for (int k = 0; k < runs; ++k) {
            BcdRunSpec r;
            r.data = {std::uint16_t(10 + k), 11, 12};
            b.runs.push_back(r);
        }
        doc.SaveRawDownload(boost::make_shared<QByteArray>(b.Build()), 1, 128);
        return Reopen(doc.GetLogPath());
    }
    LogPtr Reopen(const QString& path)
    {
        view.finishedLog.reset();
        EXPECT_TRUE(doc.OnOpenDocument(path));
        view.Drain();
        if (view.finishedLog)
            doc.TakeOverStartedLog(view.finishedLog);
        return view.finishedLog;
    }
};

} // namespace

TEST_F(SessionStore, WithoutPromptingSessionsGoToTheDefaultFolderUnderTheirDisplayName)
{
    const LogPtr log = MakeLog(QStringLiteral("Unit7"), 2);
    log->GetSession(2)->MarkModified(); // the session window saves those itself
    doc.InsertLog(log);
    EXPECT_EQ(Files(Qrg()), QStringList{QStringLiteral("Unit7_S1.qrg")});
    const SessionPtr s = log->GetSession(1);
    EXPECT_EQ(s->GetFilePath(), Qrg() + QStringLiteral("Unit7_S1.qrg"));
    EXPECT_EQ(log->GetName(), Qrg()); // the store-folder text
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(prompt.calls().empty());

    FileMan file;
    ASSERT_TRUE(file.LoadFile(s->GetFilePath()));
    EXPECT_EQ(file.GetVersion(), std::uint8_t(s->GetTypeByte()));
    EXPECT_EQ(file.GetKind(), 2);
    ASSERT_EQ(file.GetBlockCount(), 2);
    EXPECT_EQ(file.GetBlockAt(0)->GetName(), QStringLiteral("SessionDataBlock"));
    EXPECT_EQ(file.GetBlockAt(1)->GetName(), QStringLiteral("SessionQuickInfoBlock"));
    EXPECT_EQ(CSessionSelectorDoc::QuickInfoPathText(file.GetBlockAt(1)->GetData().mid(165, 500)),
              s->GetFilePath());
}

TEST_F(SessionStore, WithPromptingTheDialogIsShownOncePerLogAndNamesFollowTheLog)
{
    UseFolders(Qel(), Qrg(), 0, 1);
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    answer = {2, chosen};
    doc.InsertLog(MakeLog(QStringLiteral("Site A"), 3, QStringLiteral("/data/raw/x.qel")));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], Qrg());
    EXPECT_EQ(Files(chosen), (QStringList{QStringLiteral("Site A_S1.qrg"), QStringLiteral("Site A_S2.qrg"),
                                          QStringLiteral("Site A_S3.qrg")}));

    // The next log asks again; choice 0 stores beside the raw file, or in the default folder when
    // the raw file has no folder.
    const QString rawFolder = dir.filePath(QStringLiteral("raw"));
    QDir().mkpath(rawFolder);
    answer = {0, {}};
    doc.InsertLog(MakeLog(QStringLiteral("B"), 1, rawFolder + QStringLiteral("/b.qel")));
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(Files(rawFolder), QStringList{QStringLiteral("B_S1.qrg")});
    doc.InsertLog(MakeLog(QStringLiteral("C"), 1, QStringLiteral("c.qel")));
    EXPECT_EQ(Files(Qrg()), QStringList{QStringLiteral("C_S1.qrg")});
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("_S1.qrg")));
}

TEST_F(SessionStore, StoredSessionsAreSkippedAndTheFirstOneToWriteAsks)
{
    UseFolders(Qel(), Qrg(), 0, 1);
    const LogPtr log = MakeLog(QStringLiteral("L"), 3);
    const QString existing = dir.filePath(QStringLiteral("already.qrg"));
    ASSERT_TRUE(WriteFileBytes(existing, "kept"));
    log->GetTexts() = {existing}; // session 1 is stored already
    answer = {1, {}};
    doc.InsertLog(log);
    ASSERT_EQ(dialogs.size(), 1u); // asked for session 2, not skipped for want of session 1
    EXPECT_EQ(ReadFileBytes(existing), QByteArray("kept"));
    EXPECT_EQ(Files(Qrg()), (QStringList{QStringLiteral("L_S2.qrg"), QStringLiteral("L_S3.qrg")}));
    EXPECT_EQ(log->GetSession(1)->GetFilePath(), existing);

    // Stored again (the log leaves the selector): nothing new, no dialog.
    doc.RemoveLog(log);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(doc.GetLogCount(), 0);
}

TEST_F(SessionStore, AFailedWriteSaysWhatWhereAndWhy)
{
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("blocker")), "f"));
    for (const int prompting : {0, 1}) {
        SCOPED_TRACE(prompting);
        prompt.clear();
        UseFolders(Qel(), dir.filePath(QStringLiteral("blocker/qrg")), 0, prompting);
        answer = {1, {}};
        const LogPtr log = MakeLog(QStringLiteral("F"), 2);
        doc.InsertLog(log);
        ASSERT_EQ(prompt.calls().size(), 2u);
        EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
        EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Could not save extracted session"));
        // What could not be saved, where, and the system's reason.
        const QStringList lines = prompt.calls()[0].text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 3) << prompt.calls()[0].text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Could not save F: S1"));
        EXPECT_EQ(lines[1], dir.filePath(QStringLiteral("blocker/qrg/")));
        EXPECT_EQ(lines[2], QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        EXPECT_TRUE(log->GetSession(1)->GetFilePath().isEmpty());
        doc.RemoveLog(log);
        prompt.clear();
    }
}

// A folder that cannot be written fails every session of a store pass (889 of a full K7 memory): the
// first failure has its box as ever, the others are counted and told once, in one box of the same
// caption and icon at the end of the pass, with the folder and, while it is on disk, the downloaded
// log file that still holds them. Every session that can be stored is stored meanwhile.
TEST_F(SessionStore, APassTellsItsFirstFailureAtOnceAndTheOthersOnceAtItsEnd)
{
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("blocker")), "f"));
    const QString blocked = dir.filePath(QStringLiteral("blocker/qrg/"));
    const QString caption = QStringLiteral("Could not save extracted session");
    const struct
    {
        const char* name;
        int prompting;
        int sessions;
        bool downloaded; // a raw download file on disk holds the log
        const char* more; // the end-of-pass box's first line ("": no such box)
        const char* hold; // its line on the raw file ("": none)
    } cases[] = {
        {"one session", 0, 1, false, "", ""},
        {"one session downloaded", 0, 1, true, "", ""},
        {"three sessions", 0, 3, false, "2 more sessions could not be saved in", ""},
        {"three downloaded", 0, 3, true, "2 more sessions could not be saved in",
         "The downloaded log file still holds them:"},
        {"two downloaded, asking for the folder", 1, 2, true, "1 more session could not be saved in",
         "The downloaded log file still holds it:"},
        {"thirty downloaded, asking for the folder", 1, 30, true, "29 more sessions could not be saved in",
         "The downloaded log file still holds them:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseFolders(Qel(), blocked, 0, c.prompting);
        answer = {1, {}};
        prompt.clear();
        const LogPtr log = c.downloaded ? Download(c.sessions) : MakeLog(QStringLiteral("F"), c.sessions);
        ASSERT_TRUE(log);
        ASSERT_EQ(log->GetSessionCount(), c.sessions);
        // Storing when the log joins the selector, and again when it leaves (Clear Session List).
        for (const bool leaving : {false, true}) {
            SCOPED_TRACE(leaving ? "leaving" : "joining");
            prompt.clear();
            if (leaving)
                doc.RemoveLog(log);
            else
                doc.InsertLog(log);
            const auto& calls = prompt.calls();
            ASSERT_EQ(calls.size(), std::strlen(c.more) ? 2u : 1u);
            for (const auto& call : calls) {
                EXPECT_EQ(call.kind, QStringLiteral("stop"));
                EXPECT_EQ(call.caption, caption);
            }
            EXPECT_TRUE(calls[0].text.startsWith(QStringLiteral("Could not save ") +
                                                 log->GetSession(1)->GetDisplayName() + QStringLiteral("\r\n")))
                << calls[0].text.toStdString();
            if (calls.size() == 2) {
                QStringList want{QString::fromLatin1(c.more), blocked};
                if (std::strlen(c.hold))
                    want << QString::fromLatin1(c.hold) << log->GetFilePath();
                EXPECT_EQ(calls[1].text.split(QStringLiteral("\r\n")), want) << calls[1].text.toStdString();
            }
        }
        EXPECT_TRUE(Files(Qrg()).isEmpty());
    }
}

// One pass over two logs (Clear Session List of one while the other is listed): still two boxes, the
// count over both logs and both raw files named.
TEST_F(SessionStore, APassOverSeveralLogsCountsThemAllInOneBox)
{
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("blocker")), "f"));
    const QString blocked = dir.filePath(QStringLiteral("blocker/qrg/"));
    UseFolders(Qel(), blocked);
    const LogPtr older = Download(2);
    ASSERT_TRUE(older);
    doc.InsertLog(older);
    const LogPtr newer = Download(3);
    ASSERT_TRUE(newer);
    doc.InsertLog(newer);
    ASSERT_NE(older->GetFilePath(), newer->GetFilePath());
    prompt.clear();
    doc.RemoveLog(older);
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(QStringLiteral("Could not save ") +
                                                  newer->GetSession(1)->GetDisplayName()));
    EXPECT_EQ(prompt.calls()[1].text.split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("4 more sessions could not be saved in"), blocked,
                           QStringLiteral("The downloaded log files still hold them:"), newer->GetFilePath(),
                           older->GetFilePath()}));

    // A raw file that is gone holds nothing: the line is left out.
    ASSERT_TRUE(QFile::remove(newer->GetFilePath()));
    prompt.clear();
    doc.RemoveLog(newer);
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].text.split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("2 more sessions could not be saved in"), blocked}));
}

namespace {

// The session files a raw download file's quick-info records name, in order.
QStringList RecordedPaths(const QString& qel)
{
    FileMan raw;
    if (!raw.LoadFile(qel))
        return {QStringLiteral("(unreadable)")};
    QStringList paths;
    for (int n = 0; n < raw.CountBlocks(QStringLiteral("SessionQuickInfoBlock")); ++n)
        paths << CSessionSelectorDoc::QuickInfoPathText(
            raw.FindBlockData(QStringLiteral("SessionQuickInfoBlock"), n)->mid(165, 500));
    return paths;
}

} // namespace

// A session that could not be stored is not given the path of a file that is not there, and the raw
// download file does not record one for it: not in the pass that failed (the later sessions of a log
// whose folder was chosen but cannot be written), nor in a later pass.
TEST_F(SessionStore, ASessionThatCouldNotBeStoredNamesNoFileThatIsNotThere)
{
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("blocker")), "f"));
    for (const int prompting : {0, 1}) {
        SCOPED_TRACE(prompting);
        UseFolders(Qel(), dir.filePath(QStringLiteral("blocker/qrg/")), 0, prompting);
        answer = {1, {}};
        const LogPtr log = Download(3);
        ASSERT_TRUE(log);
        for (const bool leaving : {false, true}) {
            SCOPED_TRACE(leaving ? "leaving" : "joining");
            if (leaving)
                doc.RemoveLog(log);
            else
                doc.InsertLog(log);
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(log->GetSession(i)->GetFilePath(), QString()) << i;
            EXPECT_EQ(RecordedPaths(log->GetFilePath()), (QStringList{QString(), QString(), QString()}));
        }
    }

    // Stored files out of reach (moved away, the folder now unwritable): the raw file keeps recording
    // them, unchanged, and a later store that can write puts the sessions in the new folder.
    UseFolders(Qel(), Qrg());
    const LogPtr log = Download(2);
    ASSERT_TRUE(log);
    doc.InsertLog(log);
    const QStringList recorded = RecordedPaths(log->GetFilePath());
    ASSERT_EQ(recorded.size(), 2);
    ASSERT_TRUE(QFileInfo(recorded[0]).isFile());
    doc.RemoveLog(log);
    ASSERT_TRUE(QDir().rename(Qrg(), dir.filePath(QStringLiteral("away"))));
    const QByteArray raw = ReadFileBytes(log->GetFilePath());
    UseFolders(Qel(), dir.filePath(QStringLiteral("blocker/qrg/")));
    const LogPtr again = Reopen(log->GetFilePath());
    ASSERT_TRUE(again);
    doc.InsertLog(again);
    EXPECT_EQ(ReadFileBytes(log->GetFilePath()), raw);
    doc.RemoveLog(again);
    UseFolders(Qel(), dir.filePath(QStringLiteral("new/")));
    const LogPtr third = Reopen(log->GetFilePath());
    ASSERT_TRUE(third);
    doc.InsertLog(third);
    for (int i = 1; i <= 2; ++i)
        EXPECT_TRUE(third->GetSession(i)->GetFilePath().startsWith(dir.filePath(QStringLiteral("new/"))));
    EXPECT_EQ(RecordedPaths(log->GetFilePath()),
              (QStringList{third->GetSession(1)->GetFilePath(), third->GetSession(2)->GetFilePath()}));
}

TEST_F(SessionStore, DownloadRewritesItsQuickInfoAndAReopenWritesNothingNew)
{
    const LogPtr log = Download(3);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->GetSessionCount(), 3);
    doc.InsertLog(log);
    ASSERT_EQ(Files(Qrg()).size(), 3);

    FileMan raw;
    ASSERT_TRUE(raw.LoadFile(log->GetFilePath()));
    ASSERT_EQ(raw.CountBlocks(QStringLiteral("SessionQuickInfoBlock")), 3);
    for (int n = 0; n < 3; ++n) {
        const QByteArray* record = raw.FindBlockData(QStringLiteral("SessionQuickInfoBlock"), n);
        EXPECT_EQ(CSessionSelectorDoc::QuickInfoPathText(record->mid(165, 500)),
                  log->GetSession(n + 1)->GetFilePath());
    }

    const QStringList before = Files(Qrg());
    QList<QDateTime> times;
    for (const QString& f : before)
        times << QFileInfo(Qrg() + f).lastModified();
    const LogPtr again = Reopen(log->GetFilePath());
    ASSERT_TRUE(again);
    doc.InsertLog(again);
    EXPECT_EQ(Files(Qrg()), before);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(again->GetSession(n + 1)->GetFilePath(), log->GetSession(n + 1)->GetFilePath());
        EXPECT_EQ(QFileInfo(Qrg() + before[n]).lastModified(), times[n]);
    }
    EXPECT_EQ(doc.GetLogCount(), 2);
    EXPECT_EQ(doc.GetLog(0), again); // newest first
}

namespace {

// The file's inode: a rewrite (a new file renamed over the old) changes it.
ino_t Inode(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST_F(SessionStore, AReopenedDownloadNeverRewritesTheUsersSessionFiles)
{
    const LogPtr log = Download(3);
    ASSERT_TRUE(log);
    doc.InsertLog(log);
    const QString qel = log->GetFilePath();
    const QString first = log->GetSession(1)->GetFilePath();
    ASSERT_TRUE(QFileInfo(first).isFile());

    // The user labels session 1 and saves it: the file grows by its graph state.
    FileMan labelled;
    ASSERT_TRUE(labelled.LoadFile(first));
    labelled.AddBlock(QStringLiteral("GraphDataBlock"), QByteArray(7000, 'L'));
    ASSERT_TRUE(labelled.SaveFile(first));
    const QByteArray saved = ReadFileBytes(first);

    doc.RemoveLog(log); // Clear Session List

    // A raw file written before its sessions were stored records empty paths (as older downloads did).
    FileMan raw;
    ASSERT_TRUE(raw.LoadFile(qel));
    FileMan blank(raw.GetVersion());
    for (int i = 0; i < raw.GetBlockCount(); ++i) {
        QByteArray data = raw.GetBlockAt(i)->GetData();
        if (raw.GetBlockAt(i)->GetName() == QStringLiteral("SessionQuickInfoBlock"))
            data.replace(165, 500, QByteArray(500, '\0'));
        blank.AddBlock(raw.GetBlockAt(i)->GetName(), data);
    }
    ASSERT_TRUE(blank.SaveFile(qel));

    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "paths recorded" : "empty paths");
        const LogPtr again = Reopen(qel);
        ASSERT_TRUE(again);
        doc.InsertLog(again);
        EXPECT_EQ(ReadFileBytes(first), saved);
        EXPECT_EQ(again->GetSession(1)->GetFilePath(), first);
        EXPECT_EQ(Files(Qrg()).size(), 3u);
        EXPECT_TRUE(prompt.calls().empty());
        // The raw file now records the three files; storing again (the list cleared) leaves it alone.
        FileMan now;
        ASSERT_TRUE(now.LoadFile(qel));
        ASSERT_EQ(now.CountBlocks(QStringLiteral("SessionQuickInfoBlock")), 3);
        EXPECT_EQ(CSessionSelectorDoc::QuickInfoPathText(
                      now.FindBlockData(QStringLiteral("SessionQuickInfoBlock"))->mid(165, 500)),
                  first);
        const ino_t before = Inode(qel);
        const ino_t firstBefore = Inode(first);
        // A session file opened from the browser while the log is listed (a log of its own, flag 1),
        // then Clear Session List: neither rewrites the raw file or any session file.
        const LogPtr opened(new Log(QStringLiteral("opened"), first, 1));
        SessionPtr shown(new Session(0, QString(), 0));
        shown->SetFilePath(first);
        opened->AddSession(shown);
        doc.InsertLog(opened);
        doc.RemoveLog(opened);
        doc.RemoveLog(again);
        EXPECT_EQ(Inode(qel), before);
        EXPECT_EQ(Inode(first), firstBefore);
        EXPECT_EQ(ReadFileBytes(first), saved);
    }
}

TEST_F(SessionStore, AnotherSessionOfTheSameNameIsNeverReplaced)
{
    // A file of the name session 1 would take, holding another unit's session: left as it is, and
    // session 1 goes under the next free name.
    const LogPtr log = Download(2);
    ASSERT_TRUE(log);
    const SessionPtr s = log->GetSession(1);
    const QString name = Qrg() + SelectorRules::DisplayFileName(s->GetDisplayName()) + QStringLiteral(".qrg");
    QDir().mkpath(Qrg());
    ASSERT_TRUE(WriteFileBytes(name, "another unit's session"));
    doc.InsertLog(log);
    EXPECT_EQ(ReadFileBytes(name), QByteArray("another unit's session"));
    const QString taken = s->GetFilePath();
    EXPECT_NE(taken, name);
    EXPECT_TRUE(taken.endsWith(QStringLiteral(" (2).qrg"))) << taken.toStdString();
    EXPECT_TRUE(CSessionSelectorDoc::HoldsSameSession(taken, *s));
    EXPECT_TRUE(prompt.calls().empty());
}

namespace {

// Session S1 of log `logName` of unit 7 (a Type B, device code 128): one gas of 30 flat readings, one
// every `interval` seconds from `start`, and `events` session events, as a unit left in clean air logs
// them day after day.
SessionPtr FlatSession(const QString& logName, const OleDateTime& start, int interval, int events)
{
    SessionPtr s(new Session(1, logName, 1));
    s->SetName(QStringLiteral("S1"));
    s->SetTypeByte(128);
    s->SetFamily(2);
    s->SetSerialNumber(7);
    GasPtr gas(new Gas(3, 0, interval, 500, 0, 0, 0));
    gas->SetData(start, start + ModelTime::SecondsSpan(29LL * interval), ReadingsPtr(new Readings(30, 0)), 0,
                 2);
    s->AddGas(gas, Session::kAppendPosition);
    s->SetAsExtracted(true); // as a parser leaves it
    for (int i = 0; i < events; ++i)
        s->AddLoggedEvent(EventPtr(new Event(8, 0, start + ModelTime::SecondsSpan(60LL * i), 2)));
    return s;
}

} // namespace

// A file of the name a session would take is that session's file only when it holds what the unit
// logged in that session: the same unit, times, interval, readings and events. The readings alone do
// not tell: a unit left in clean air logs the same flat readings every day.
TEST_F(SessionStore, OnlyAFileOfTheSameLoggedSessionIsTakenAsTheSessionsFile)
{
    const OleDateTime monday(2024, 3, 4, 8, 0, 0);
    const SessionPtr stored = FlatSession(QStringLiteral("Shaft"), monday, 60, 2);
    const QString path = dir.filePath(QStringLiteral("Shaft_S1.qrg"));
    ASSERT_TRUE(SaveSessionFile(*stored, 128, path));
    const struct
    {
        const char* what;
        SessionPtr session;
        bool same;
    } cases[] = {
        {"the same session", FlatSession(QStringLiteral("Shaft"), monday, 60, 2), true},
        {"the same under another log name", FlatSession(QStringLiteral("Other"), monday, 60, 2), true},
        {"logged a day later", FlatSession(QStringLiteral("Shaft"), monday + OleDateTimeSpan(1.0), 60, 2),
         false},
        {"logged a minute later",
         FlatSession(QStringLiteral("Shaft"), monday + ModelTime::SecondsSpan(60), 60, 2), false},
        {"logged every 30 s", FlatSession(QStringLiteral("Shaft"), monday, 30, 2), false},
        {"with another event", FlatSession(QStringLiteral("Shaft"), monday, 60, 3), false},
        {"without events", FlatSession(QStringLiteral("Shaft"), monday, 60, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSessionSelectorDoc::HoldsSameSession(path, *c.session), c.same) << c.what;

    // A gas's own events (alarms) count as well; another unit's session is never the same.
    const SessionPtr alarmed = FlatSession(QStringLiteral("Shaft"), monday, 60, 2);
    alarmed->GetGas(0)->AddEvent(EventPtr(new Event(1, 0, monday, 2)));
    EXPECT_FALSE(CSessionSelectorDoc::HoldsSameSession(path, *alarmed));
    const SessionPtr otherUnit = FlatSession(QStringLiteral("Shaft"), monday, 60, 2);
    otherUnit->SetSerialNumber(8);
    EXPECT_FALSE(CSessionSelectorDoc::HoldsSameSession(path, *otherUnit));
}

TEST_F(SessionStore, ALogNameUsedTwiceNeverLinksANewSessionToAnOlderFile)
{
    // With "Prompt User to Save .qrg" on, the files are named after the log: a log name used again
    // (Tuesday's download named as Monday's) gives Tuesday's session Monday's file name. Its flat
    // readings are Monday's, but its times and events are its own: it goes under the next free name,
    // and Monday's file is left as it is.
    UseFolders(Qel(), Qrg(), 0, 1);
    answer = {1, {}};
    const OleDateTime monday(2024, 3, 4, 8, 0, 0);
    LogPtr first(new Log(QStringLiteral("Shaft"), QString(), 0));
    first->AddSession(FlatSession(QStringLiteral("Shaft"), monday, 60, 2));
    doc.InsertLog(first);
    const QString mondayFile = Qrg() + QStringLiteral("Shaft_S1.qrg");
    ASSERT_EQ(first->GetSession(1)->GetFilePath(), mondayFile);
    const QByteArray mondayBytes = ReadFileBytes(mondayFile);

    LogPtr second(new Log(QStringLiteral("Shaft"), QString(), 0));
    second->AddSession(FlatSession(QStringLiteral("Shaft"), monday + OleDateTimeSpan(1.0), 60, 5));
    doc.InsertLog(second);
    const QString tuesdayFile = second->GetSession(1)->GetFilePath();
    EXPECT_EQ(tuesdayFile, Qrg() + QStringLiteral("Shaft_S1 (2).qrg"));
    EXPECT_EQ(ReadFileBytes(mondayFile), mondayBytes);
    Session tuesday(0, QString(), 0);
    ASSERT_EQ(ReadSessionFile(tuesdayFile, tuesday).result, SessionFileRead::Result::Read);
    EXPECT_EQ(tuesday.GetEvents().size(), 5u);
    EXPECT_TRUE(ModelTime::NearlyEqual(tuesday.GetStartTime(), monday + OleDateTimeSpan(1.0)));
    EXPECT_TRUE(prompt.calls().empty());
}

TEST(ReadOnlyInstall, DownloadsAndSessionsGoToTheUsersDataFolder)
{
    // The install folder an ordinary user cannot write (root-owned, or read-only for this user); the
    // preferences as a new user has them: no folder chosen.
    static QTemporaryDir installRoot;
    const QString install = IsOrdinaryUserChild() ? qEnvironmentVariable("TRELVIX_INSTALL_DIR")
                                                  : installRoot.path() + QStringLiteral("/install");
    if (!IsOrdinaryUserChild()) {
        QDir().mkpath(install);
        QFile::setPermissions(installRoot.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(install,
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("TRELVIX_INSTALL_DIR"), install);
    if (RerunAsOrdinaryUser(env))
        return;
    // This run's install folder and a fresh profile, both put back at the end.
    struct Restore
    {
        QByteArray install = qgetenv("TRELVIX_INSTALL_DIR");
        QString profile = Profile::StorePath();
        ~Restore()
        {
            qputenv("TRELVIX_INSTALL_DIR", install);
            Profile::UseFile(profile);
        }
    } restore;
    qputenv("TRELVIX_INSTALL_DIR", install.toUtf8());
    QTemporaryDir profileDir;
    Profile::UseFile(profileDir.filePath(QStringLiteral("fresh.ini")));
    ASSERT_NE(::access(QFile::encodeName(install).constData(), W_OK), 0) << "the install folder is writable";

    FakeSelectorHost host;
    MessageRecorder view;
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    CSessionSelectorDoc doc{&host};
    doc.SetView(&view);
    doc.SetClock([] { return QDate(2024, 1, 1); });
    TypeBCDImageBuilder b;
    for (int k = 0; k < 2; ++k) {
        BcdRunSpec r;
        r.data = {std::uint16_t(10 + k), 11, 12};
        b.runs.push_back(r);
    }
    doc.SaveRawDownload(boost::make_shared<QByteArray>(b.Build()), 1, 128);
    const QString data = Paths::DataFolder();
    EXPECT_TRUE(doc.GetLogPath().startsWith(data + QStringLiteral("/qelFiles/")))
        << doc.GetLogPath().toStdString();
    ASSERT_TRUE(doc.OnOpenDocument(doc.GetLogPath()));
    view.Drain();
    ASSERT_TRUE(view.finishedLog);
    doc.TakeOverStartedLog(view.finishedLog);
    doc.InsertLog(view.finishedLog);

    // No question, no failure; the raw file and both session files in the data folder.
    EXPECT_TRUE(prompt.calls().empty()) << prompt.calls().front().text.toStdString();
    EXPECT_TRUE(chooser.saveQuestions.empty());
    EXPECT_EQ(
        QDir(data + QStringLiteral("/qrgFiles")).entryList({QStringLiteral("*.qrg")}, QDir::Files).size(), 2);
    for (int i = 1; i <= 2; ++i)
        EXPECT_TRUE(
            view.finishedLog->GetSession(i)->GetFilePath().startsWith(data + QStringLiteral("/qrgFiles/")));
    EXPECT_TRUE(QDir(install).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A session folder the user cannot write: the message says where and why.
    const QString locked = install + QStringLiteral("/qrgFiles/");
    Profile::WriteString(QStringLiteral("File"), QStringLiteral(".qrg Default Directory 0"), locked);
    const LogPtr second(new Log(QStringLiteral("dl"), QString(), 0));
    SessionPtr s(new Session(1, QStringLiteral("dl"), 1));
    s->SetName(QStringLiteral("Session 1"));
    second->AddSession(s);
    doc.InsertLog(second);
    ASSERT_EQ(prompt.calls().size(), 1u);
    const QStringList lines = prompt.calls()[0].text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << prompt.calls()[0].text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Could not save dl: Session 1"));
    EXPECT_EQ(lines[1], locked);
    EXPECT_EQ(lines[2], QString::fromLocal8Bit(std::strerror(EACCES)));
}
