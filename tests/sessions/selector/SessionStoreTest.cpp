// Storing the selector's sessions as session files: without prompting in the default folder under
// the display name, with prompting in the folder chosen once per log, files already stored left alone,
// failed writes reported, and the raw download file's quick-info records rewritten with the paths.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionSelectorDoc.h"
#include "tests/data/logs/MessageRecorder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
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

TEST_F(SessionStore, FailedWritesGiveTheMessageForEachSession)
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
        EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Could not save  F: S1"));
        EXPECT_TRUE(log->GetSession(1)->GetFilePath().isEmpty());
        doc.RemoveLog(log);
        prompt.clear();
    }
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
