// The end of a K7 download over the link, with the real comms bar and session selector: the bar offers
// to clear the unit's memory only once the selector has stored every session as a session file and
// listed it. While the files are written the bar's status text counts them under the wait cursor; the
// question's box is drawn as soon as it shows and answers at once. Sessions that could not be stored
// are told before the question (the first in a box of its own, the others counted in one more), and
// the raw download file holds the whole memory by then. When no file
// holds the log (no raw download file, and not every session stored) the question is not asked: the
// unit keeps its memory and the user is told so.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "comms/CommsBase.h"
#include "comms/CommsHost.h"
#include "comms/CommsTexts.h"
#include "comms/LinkNames.h"
#include "comms/LogOnDisk.h"
#include "data/core/FileMan.h"
#include "data/model/SessionHost.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "sessions/SessionSelectorDoc.h"
#include "tables/AppMessages.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/sessions/SelectorTestKit.h"

namespace {

const QString kQuestion = QStringLiteral("Do you wish to clear the Quorel's memory?");

const QString kKept = QStringLiteral("The Quorel's memory was not cleared: the log could not be saved.");

class K7Comms final : public CCommsBase
{
public:
    K7Comms() { SetDeviceType(7); }
    int clears = 0; // log clears asked of the unit
    bool ClearLog(QObject*) override
    {
        ++clears;
        return true;
    }
};

class Host final : public FakeSelectorHost
{
public:
    CCommsBase* comms = nullptr;
    ImagePtr buffer;
    CCommsBase* Comms() override { return comms; }
    boost::shared_ptr<QByteArray> DownloadBuffer() override { return buffer; }
};

// The bar's shell: its "Log Process Finished" goes on to the selector view, as the main frame's does.
class BarHost final : public CommsHost
{
public:
    QObject* view = nullptr;
    QObject* SessionSelectorView() override { return view; }
    // As the main frame answers.
    bool LogHeldOnDisk(const boost::shared_ptr<Log>& log) override { return comms::IsLogHeldOnDisk(*log); }
};

// No session window opens (the selector page is shown, "Open QEL Options" 2).
class NoWindows final : public SessionHost
{
public:
    NoWindows() : m_previous(SessionHost::install(this)) {}
    ~NoWindows() override { SessionHost::install(m_previous); }
    bool OpenSessionFile(const boost::shared_ptr<Session>&, const QString&, bool) override { return false; }
    void OpenSessionWindow(const boost::shared_ptr<Session>&) override {}
    bool CloseFrame(QObject*) override { return true; }
    void RemoveFromWindowList(QObject*) override {}

private:
    SessionHost* m_previous;
};

// A K7 log memory of `count` short sessions of one channel with the temperature.
QByteArray K7Memory(int count)
{
    FlashImageBuilder b;
    for (int tag = 1; tag <= count; ++tag) {
        FlashImageBuilder::Stamp stamp;
        stamp.rows = 40;
        stamp.secondsToEnd = 400;
        stamp.flags = 0x08;
        stamp.day = std::uint8_t(1 + tag % 28);
        stamp.hour = std::uint8_t(tag % 24);
        b.BeginSession(std::uint16_t(tag)).Stamp253(stamp);
        for (std::uint16_t r = 0; r < 40; ++r)
            b.Data({std::uint16_t(10 * tag + r), std::uint16_t(220 + r % 5)});
        b.PeakLevels({{}}).Stamp254(stamp);
    }
    return fixture::DownloadK7(b.Build());
}

// What the user sees of the bar's status text: each text it was painted with, and whether the wait
// cursor was up then.
class StatusPaints : public QObject
{
public:
    struct Paint
    {
        QString text;
        bool waitCursor;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QCursor* cursor = QApplication::overrideCursor();
            paints.push_back({static_cast<QLabel*>(watched)->text(), cursor && cursor->shape() == Qt::WaitCursor});
        }
        return false;
    }
};

class ClearQuestion : public ::testing::Test
{
protected:
    static constexpr int kSessions = 30;
    QTemporaryDir dir;
    NoWindows windows;
    ScriptedPrompt prompt;
    Host host;
    BarHost barHost;
    K7Comms bar;
    CSessionSelectorDoc doc{&host};
    std::unique_ptr<CSessionSelector> view;
    QByteArray sent;

    void SetUp() override
    {
        UseFolders(Qel(), Qrg());
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open QEL Options"), 2);
        view = std::make_unique<CSessionSelector>(&doc, &host);
        view->resize(1000, 700);
        view->OnInitialUpdate();
        barHost.view = view.get();
        bar.SetHost(&barHost);
        bar.InitControls();
        bar.Connected(); // the unit whose log is downloaded
        bar.show();
        host.comms = &bar;
        host.buffer = boost::make_shared<QByteArray>(K7Memory(kSessions));
        sent = *host.buffer;
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName(QStringLiteral("Corvelle"));
    }
    void TearDown() override { LinkNames::Reset(); }

    QString Qel() const { return dir.filePath(QStringLiteral("qel")) + QLatin1Char('/'); }
    QString Qrg() const { return dir.filePath(QStringLiteral("qrg")) + QLatin1Char('/'); }
    int StoredFiles() const { return int(QDir(Qrg()).entryList({QStringLiteral("*.qrg")}, QDir::Files).size()); }
    bool Asked() const
    {
        for (const auto& call : prompt.calls())
            if (call.text == kQuestion)
                return true;
        return false;
    }
    // The download has ended: the selector saves the raw file and starts the K7 parse, which reports
    // to the bar; the bar ends it with the question.
    void DownloadEnds()
    {
        ASSERT_TRUE(PostRegisteredMessage(view.get(), msg::CommsFinished));
        for (int i = 0; i < 4000 && !Asked(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        ASSERT_TRUE(Asked());
    }
};

} // namespace

TEST_F(ClearQuestion, TheBoxShowsAfterEverySessionIsStoredAndIsDrawnAndAnswersAtOnce)
{
    StatusPaints status;
    bar.StatusText()->installEventFilter(&status);
    // The question in a real message box, as the program asks it; Escape is pressed once it is drawn.
    struct Seen
    {
        int filesAtShow = -1, rowsAtShow = -1, filesAtFirstPaint = -1, filesAtAnswer = -1;
        QString statusAtShow;
        bool waitCursorAtShow = true;
        int answer = -1;
    } seen;
    class BoxWatch : public QObject
    {
    public:
        std::function<void()> onShow, onFirstPaint;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show && onShow)
                std::exchange(onShow, nullptr)();
            if (event->type() == QEvent::Paint && onFirstPaint)
                std::exchange(onFirstPaint, nullptr)();
            return false;
        }
    } watch;
    prompt.whileAsking = [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Clear Log"), kQuestion,
                        QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        box.installEventFilter(&watch);
        watch.onShow = [&] {
            seen.filesAtShow = StoredFiles();
            seen.rowsAtShow = view->List()->GetItemCount();
            seen.statusAtShow = bar.StatusText()->text();
            seen.waitCursorAtShow = QApplication::overrideCursor() != nullptr;
        };
        watch.onFirstPaint = [&] {
            seen.filesAtFirstPaint = StoredFiles();
            QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        seen.answer = box.exec();
        seen.filesAtAnswer = StoredFiles();
    };
    DownloadEnds();

    // Every session stored and listed before the box shows: nothing is written between its showing,
    // its first picture and the user's answer (the key pressed once it was drawn).
    EXPECT_EQ(seen.filesAtShow, kSessions);
    EXPECT_EQ(seen.rowsAtShow, kSessions + 1);
    EXPECT_EQ(seen.filesAtFirstPaint, kSessions);
    EXPECT_EQ(seen.filesAtAnswer, kSessions);
    EXPECT_EQ(seen.answer, int(QMessageBox::No));
    // While the files were written the status text said so under the wait cursor; by the question the
    // bar's own text is back and the cursor is the normal one.
    bool storedShown = false;
    for (const auto& paint : status.paints)
        if (paint.text.endsWith(QLatin1String(" Stored"))) {
            storedShown = true;
            EXPECT_TRUE(paint.text.startsWith(QLatin1String("Session "))) << paint.text.toStdString();
            EXPECT_TRUE(paint.waitCursor) << paint.text.toStdString();
        }
    EXPECT_TRUE(storedShown);
    EXPECT_EQ(seen.statusAtShow, comms::SerialStatusText(bar.GetSerialNumberText()));
    EXPECT_FALSE(seen.waitCursorAtShow);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(ClearQuestion, SessionsThatCouldNotBeStoredAreToldBeforeTheQuestionWithTheRawFileWhole)
{
    // The session folder cannot be made (a file stands where its parent folder should be).
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("blocker")), "f"));
    UseFolders(Qel(), dir.filePath(QStringLiteral("blocker/qrg/")));
    QByteArray rawAtQuestion;
    prompt.whileAsking = [&] { rawAtQuestion = ReadFileBytes(doc.GetLogPath()); };
    DownloadEnds();

    // Two boxes, both before the question (answered No: nothing is cleared): the first session's, and
    // one for the other sessions, naming the folder and the raw file that holds them.
    ASSERT_EQ(prompt.calls().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(prompt.calls()[std::size_t(i)].kind, QStringLiteral("stop")) << i;
        EXPECT_EQ(prompt.calls()[std::size_t(i)].caption, QStringLiteral("Could not save extracted session")) << i;
    }
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(QStringLiteral("Could not save "))) << prompt.calls()[0].text.toStdString();
    EXPECT_EQ(prompt.calls()[1].text.split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("%1 more sessions could not be saved in").arg(kSessions - 1),
                           dir.filePath(QStringLiteral("blocker/qrg/")),
                           QStringLiteral("The downloaded log file still holds them:"), doc.GetLogPath()}));
    EXPECT_EQ(prompt.calls().back().text, kQuestion);
    // The raw download file holds the unit's whole memory when the question is asked.
    FileMan raw;
    ASSERT_TRUE(raw.Parse(rawAtQuestion));
    EXPECT_EQ(*raw.FindBlockData(QStringLiteral("RawDataDumpBlock")), sent);
}

// Whether the unit's memory is offered for clearing depends on what holds the log on disk once the
// selector has taken it over: the raw download file, or a session file for every session.
namespace {

struct KeepCase
{
    const char* name;
    bool rawSaved;      // false: the raw folder cannot be made and the user cancels another place
    bool sessionsSaved; // false: the session folder cannot be made
    bool asked;         // the clear question is asked (and answered Yes: the unit is cleared)
};
void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClearQuestionWhenHeld : public ClearQuestion, public ::testing::WithParamInterface<KeepCase>
{
protected:
    ScriptedChooser chooser; // every other place for the raw file is cancelled
};

} // namespace

TEST_P(ClearQuestionWhenHeld, TheUnitsMemoryIsClearedOnlyWhileAFileHoldsTheLog)
{
    const KeepCase& c = GetParam();
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("blocker")), "f"));
    UseFolders(c.rawSaved ? Qel() : dir.filePath(QStringLiteral("blocker/qel/")),
               c.sessionsSaved ? Qrg() : dir.filePath(QStringLiteral("blocker/qrg/")));
    prompt.queueAnswer(Prompt::Answer::Yes);
    ASSERT_TRUE(PostRegisteredMessage(view.get(), msg::CommsFinished));
    const auto told = [&](const QString& text) {
        for (const auto& call : prompt.calls())
            if (call.text == text)
                return true;
        return false;
    };
    for (int i = 0; i < 4000 && !told(kQuestion) && !told(kKept); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(told(kQuestion), c.asked);
    EXPECT_EQ(bar.clears, c.asked ? 1 : 0);
    ASSERT_FALSE(prompt.calls().empty());
    const auto& last = prompt.calls().back();
    if (c.asked) {
        EXPECT_FALSE(told(kKept));
        EXPECT_EQ(last.text, kQuestion);
    } else {
        // Told once, last, after the raw file's and the sessions' own failures.
        EXPECT_EQ(last.text, kKept);
        EXPECT_EQ(last.kind, QStringLiteral("stop"));
        EXPECT_EQ(last.caption, QStringLiteral("Trelvix"));
        int keptTold = 0;
        for (const auto& call : prompt.calls())
            keptTold += call.text == kKept ? 1 : 0;
        EXPECT_EQ(keptTold, 1);
        EXPECT_TRUE(told(QStringLiteral("The log download was not saved as a file.")));
    }
    EXPECT_EQ(StoredFiles(), c.sessionsSaved ? kSessions : 0);
}

INSTANTIATE_TEST_SUITE_P(WhatHoldsTheLog, ClearQuestionWhenHeld,
                         ::testing::Values(KeepCase{"NothingSaved", false, false, false},
                                           KeepCase{"RawFileOnly", true, false, true},
                                           KeepCase{"SessionFilesOnly", false, true, true},
                                           KeepCase{"Everything", true, true, true}),
                         [](const ::testing::TestParamInfo<KeepCase>& info) {
                             return std::string(info.param.name);
                         });
