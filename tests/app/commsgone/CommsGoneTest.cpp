// The comms object rebuilt while a question or dialog that started with it is open: Clear Log (main
// frame, start page, service page), the parameter editor's Write with its log question, with its
// question for another model's file, and its Load Patch, the test report, both linearisation dialogs,
// the comms object's own question after a K7 download, the selector's save dialog for a link download,
// and the service page's patch run. Each is then confirmed: nothing reaches the old object and the user
// is told "No instrument is connected".
#include <functional>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "app/StartPage.h"
#include "app/TestReportRunner.h"
#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "params/Config.h"
#include "platform/FileChooser.h"
#include "service/ServicePage.h"
#include "service/production/LinearComplete.h"
#include "service/production/LowLinearPrepare.h"
#include "service/report/TestReportDlg.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "tests/app/commsgone/CommsGoneFixture.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/logs5400k7/FlashSessionLayout.h"
#include "tests/params/support/ParamFileBuilder.h"
#include "tests/params/support/PatchAssembler.h"

using namespace ParamFixtures;
using Answer = Prompt::Answer;

namespace {

// Runs `step` from the dialog's own loop once it runs, then `confirm`.
void whileOpen(std::function<void()> step, std::function<void()> confirm)
{
    QTimer::singleShot(0, [step = std::move(step), confirm = std::move(confirm)] {
        step();
        QTimer::singleShot(0, confirm);
    });
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A K7 log session as the unit's FLASH memory holds it.
struct SessionK7 : FlashSessionLayout
{
    void WriteTo(FlashImageBuilder& b) const
    {
        b.BeginSession(tag).Stamp253(stamp);
        WriteRowsAndEvents(b);
        b.PeakLevels(std::vector<FlashImageBuilder::Peak>(stamp.channels)).Stamp254(stamp);
    }
};

// The save-file dialog: `whileOpen` runs in it (as its own loop runs queued work), then it is answered
// with `path`.
class SaveDialogRunning final : public FileChooser
{
public:
    SaveDialogRunning(QString path, std::function<void()> whileOpen)
        : m_path(std::move(path)), m_whileOpen(std::move(whileOpen)), m_previous(install(this))
    {
    }
    ~SaveDialogRunning() override { install(m_previous); }
    int asked = 0;
    bool SaveFileName(const SaveRequest&, QString& chosenPath) override
    {
        ++asked;
        if (const std::function<void()> run = std::exchange(m_whileOpen, nullptr))
            run();
        chosenPath = m_path;
        return true;
    }
    bool ChooseFolder(const QString&, QWidget*, QString&) override { return false; }

private:
    QString m_path;
    std::function<void()> m_whileOpen;
    FileChooser* m_previous;
};

} // namespace

TEST_F(CommsGoneTest, ClearLogQuestionsConfirmedAfterARebuild)
{
    start();
    auto* startPage = qobject_cast<CStartPage*>(app->StartFrame()->widget());
    auto* servicePage = qobject_cast<CServicePage*>(app->ServiceFrame()->widget());
    ASSERT_NE(startPage, nullptr);
    ASSERT_NE(servicePage, nullptr);
    struct Case
    {
        const char* where;
        Answer yes;
        std::function<void()> ask;
    } cases[] = {
        {"main frame", Answer::Ok, [&] { frame->OnCommand(cmd::ID_CLEAR_LOG); }},
        {"start page", Answer::Yes, [&] { startPage->OnClearLog(); }},
        {"service page", Answer::Ok, [&] { servicePage->OnClearLog(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        current()->SetUnit(2);
        const QPointer<PoisonComms> old = current();
        prompt.clear();
        prompt.whileAsking = [&] { rebuild(); };
        prompt.queueAnswer(c.yes);
        c.ask();
        ASSERT_NE(current(), old.data());
        EXPECT_EQ(toldGone(), 1);
        EXPECT_FALSE(current()->calls.contains(QStringLiteral("ClearLog"))); // nor the new object's unit
        expectUntouchedSinceRetired(old);
        if (old) {
            EXPECT_FALSE(old->calls.contains(QStringLiteral("ClearLog")));
        }
    }
}

TEST_F(CommsGoneTest, EditorWriteWithTheLogQuestionConfirmedAfterARebuild)
{
    start();
    QTemporaryDir dir;
    RawImage raw(1);
    raw.typeASensor(3, 1).u16(6, 500).u8(9, 0).u8(10, 1).text(20, QStringLiteral("Shaft 4"), 64);
    current()->SetUnit(1);
    app->ShowConfigPage(false);
    auto* view = qobject_cast<CConfig*>(app->ConfigFrame()->widget());
    ASSERT_NE(view, nullptr);
    prompt.queueFile(writeFile(dir, QStringLiteral("a.cfg"), raw.file()));
    view->OnOpenConfigFile();
    ASSERT_TRUE(view->AreParametersLoaded());

    const QPointer<PoisonComms> old = current();
    prompt.clear();
    prompt.whileAsking = [&] { rebuild(); };
    prompt.queueAnswer(Answer::Ok);
    view->OnWriteToInstrument();
    ASSERT_EQ(prompt.calls().front().text, "The Instrument Log will be cleared, Do you want to continue?");
    EXPECT_TRUE(prompt.calls().front().destructive); // Cancel is the default
    EXPECT_EQ(toldGone(), 1);
    EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
    expectUntouchedSinceRetired(old);
    EXPECT_FALSE(current()->calls.contains(QStringLiteral("ClearLog")));
}

TEST_F(CommsGoneTest, EditorWriteOfAnotherModelsFileConfirmedAfterARebuild)
{
    // A Type B-D file of another model (the detector, device code 129) opened without the unit is
    // written to a Type B unit only when the user says so; the rebuild runs inside that question.
    start();
    QTemporaryDir dir;
    RawImage raw(2);
    raw.u8(0, 129);
    current()->SetUnit(2, true, 128);
    app->ShowConfigPage(false);
    auto* view = qobject_cast<CConfig*>(app->ConfigFrame()->widget());
    ASSERT_NE(view, nullptr);
    prompt.queueFile(writeFile(dir, QStringLiteral("detector.cfg"), raw.file()));
    view->OnOpenConfigFile();
    ASSERT_TRUE(view->AreParametersLoaded());

    const QPointer<PoisonComms> old = current();
    prompt.clear();
    prompt.whileAsking = [&] { rebuild(); };
    prompt.queueAnswer(Answer::Yes);
    view->OnWriteToInstrument();
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_TRUE(prompt.calls().front().text.startsWith(QStringLiteral("detector.cfg holds the parameters")))
        << prompt.calls().front().text.toStdString();
    EXPECT_EQ(toldGone(), 1);
    EXPECT_EQ(view->GetCommsState(), CConfig::StateIdle);
    expectUntouchedSinceRetired(old);
    if (old) {
        EXPECT_FALSE(old->calls.contains(QStringLiteral("ReadParameters")));
    }
    EXPECT_FALSE(current()->calls.contains(QStringLiteral("ReadParameters")));
}

TEST_F(CommsGoneTest, SelectorSaveOfALinkDownloadAnsweredAfterARebuild)
{
    // With "Prompt User to Save .qel" the selector asks where to save a finished link download; the
    // rebuild runs inside that dialog. The old object is given nothing; the download is saved and its
    // sessions listed all the same.
    start();
    QTemporaryDir dir;
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Prompt User to Save .qel"), 1);
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open QEL Options"), 2);
    current()->SetUnit(7);
    SessionK7 first = SimpleFlashSession<SessionK7>(1, 10);
    SessionK7 second = SimpleFlashSession<SessionK7>(2, 40);
    second.stamp.day = 18;
    frame->m_downloadBuffer =
        boost::make_shared<QByteArray>(fixture::DownloadK7(FlashMemory({first, second})));
    ASSERT_TRUE(app->OnSessionSelector());
    auto* selector = qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
    ASSERT_NE(selector, nullptr);
    auto* list = qobject_cast<CSessionList*>(FindControl(selector, CSessionSelector::IDC_LIST));
    ASSERT_NE(list, nullptr);

    const QPointer<PoisonComms> old = current();
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("download.qel"));
    SaveDialogRunning dialog(saved, [&] { rebuild(); });
    prompt.clear();
    SendRegisteredMessage(selector, msg::CommsFinished);
    for (int i = 0; i < 100 && list->GetItemCount() == 0; ++i) {
        processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(dialog.asked, 1);
    ASSERT_NE(current(), old.data());
    EXPECT_EQ(toldGone(), 1);
    expectUntouchedSinceRetired(old);
    if (old) {
        EXPECT_FALSE(old->GetLog()); // no parse was started for it
    }
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(list->GetItemCount(), 3); // the log and its two sessions
}

TEST_F(CommsGoneTest, ServicePagePatchRunWhoseLinkIsRebuiltStopsWithoutTheOldObject)
{
    // The 5300's patch run writes register after register, each behind a please-wait box whose loop
    // may run the rebuild: the run stops there, telling the user, without the old object.
    start();
    QTemporaryDir dir;
    auto* servicePage = qobject_cast<CServicePage*>(app->ServiceFrame()->widget());
    ASSERT_NE(servicePage, nullptr);
    const QString patch = writeFile(dir, QStringLiteral("fix.csv"),
                                    QByteArray("address,offset,x,size,low,high,value\r\n"
                                               "100,0,0,1,0,255,5\r\n101,0,0,1,0,255,6\r\n"));
    servicePage->SetConfigFilePath(patch);
    current()->SetUnit(4);
    current()->SetFirmwareVersion(60);
    registerExchanges = [&](int n) {
        if (n != 1)
            return true;
        rebuild(); // in the first write's wait, which then ends without an answer
        return false;
    };
    const QPointer<PoisonComms> old = current();
    prompt.clear();
    servicePage->OnStartInstrumentConfiguration();
    ASSERT_NE(current(), old.data());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.endsWith(QStringLiteral("No instrument is connected")))
        << prompt.calls()[0].text.toStdString();
    expectUntouchedSinceRetired(old);
}

TEST_F(CommsGoneTest, EditorLoadPatchConfirmedAfterARebuild)
{
    start();
    QTemporaryDir dir;
    current()->SetUnit(7, true, 140);
    app->ShowConfigPage(true);
    auto* view = qobject_cast<CConfig*>(app->ConfigFrame()->widget());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(current()->calls.last(), QStringLiteral("ReadParameters"));
    current()->Finish(CorvelleContainer(false));
    ASSERT_TRUE(view->AreParametersLoaded());

    ContainerBuilder patch(140);
    patch.add("PATCH", PatchAsm::Assemble(3, "HALT", "Program 1"));
    const QPointer<PoisonComms> old = current();
    prompt.clear();
    prompt.queueFile(writeFile(dir, QStringLiteral("p.pat"), patch.bytes()));
    prompt.whileAsking = [&] { rebuild(); };
    prompt.queueAnswer(Answer::Yes);
    view->OnDoPatch();
    ASSERT_GE(prompt.calls().size(), 2u);
    EXPECT_TRUE(prompt.calls()[1].destructive); // No is the default before the instrument is written
    EXPECT_EQ(toldGone(), 1);
    expectUntouchedSinceRetired(old);
    if (old) {
        EXPECT_FALSE(old->calls.contains(QStringLiteral("WriteParameters")));
    }
    EXPECT_FALSE(current()->calls.contains(QStringLiteral("WriteParameters")));
}

TEST_F(CommsGoneTest, TestReportWaitingForItsReadIsToldAndClosesWithoutTheOldObject)
{
    start();
    current()->SetUnit(2);
    current()->SetBusy(true); // the read runs: Close would abort it on a live object
    const QPointer<PoisonComms> old = current();
    whileOpen([&] { rebuild(); },
              [] {
                  QCoreApplication::processEvents(); // the dialog's watch tells the user
                  if (auto* dialog = qobject_cast<CTestReportDlg*>(QApplication::activeModalWidget()))
                      dialog->accept(); // Close
              });
    TestReportRunner::RunConnected(*app, false);
    EXPECT_EQ(toldGone(), 1);
    expectUntouchedSinceRetired(old);
}

TEST_F(CommsGoneTest, LowRangePreparationConfirmedAfterARebuild)
{
    start();
    current()->SetUnit(2, true, 133);
    const QPointer<PoisonComms> old = current();
    CLowLinearPrepare dialog(
        frame->m_comms.get(), [](const QString&) { return QStringLiteral("FLT\r\n#300#1$\r\n#301#0$\r\n"); },
        frame);
    whileOpen(
        [&] {
            // The unit answers the firmware and overflow queries; the OK button comes on.
            old->Finish(QByteArray(1, 5));
            old->Finish(QByteArray::fromHex("e8034000"));
            ASSERT_TRUE(dialog.OkButton()->isEnabled());
            rebuild();
        },
        [&] {
            dialog.CalGasBox()->setText(QStringLiteral("2.5"));
            const char* points[5] = {"0", "2.5", "5", "7.5", "25.56"};
            for (int k = 0; k < 5; ++k)
                dialog.StepBox(k)->setText(QString::fromLatin1(points[k]));
            dialog.OkButton()->click(); // confirmed after the object went
            dialog.reject();
        });
    dialog.exec();
    EXPECT_EQ(toldGone(), 1);
    expectUntouchedSinceRetired(old);
    EXPECT_FALSE(current()->calls.contains(QStringLiteral("WriteCommand")));
}

TEST_F(CommsGoneTest, LinearisationCheckWaitingForItsAnswerEndsWhenTheObjectGoes)
{
    start();
    current()->SetUnit(2, true, 133);
    const QPointer<PoisonComms> old = current();
    whileOpen([&] { rebuild(); }, [] {});
    const auto check = production::RunLinearCheck(frame->m_comms.get(), frame);
    EXPECT_FALSE(check.has_value()); // ended as cancelled
    EXPECT_EQ(toldGone(), 1);
    expectUntouchedSinceRetired(old);
}

TEST_F(CommsGoneTest, OwnQuestionOfTheCommsObjectSurvivesItsRebuild)
{
    // After a K7 download the comms object itself asks whether to clear the unit's memory; the
    // rebuild runs inside that question, under the object's own code.
    start();
    LinkNames::SetLinkOverIrDA(1);
    LinkNames::SetLinkModelName(QStringLiteral("Corvelle"));
    current()->SetUnit(7);
    const QPointer<PoisonComms> old = current();
    prompt.whileAsking = [&] { rebuild(); };
    prompt.queueAnswer(Answer::Yes);
    SendRegisteredMessage(old.data(), msg::LogProcessFinished);
    LinkNames::SetLinkModelName({});
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_TRUE(prompt.calls()[0].destructive);
    EXPECT_EQ(toldGone(), 1);
    expectUntouchedSinceRetired(old);
    if (old) {
        EXPECT_FALSE(old->calls.contains(QStringLiteral("ClearLog")));
    }
    // Kept while its box was open, released once it has closed.
    processEvents();
    for (int i = 0; i < 50 && !(COMMS_GONE_FREED ? old.isNull() : (old && old->released)); ++i) {
        QThread::msleep(10);
        processEvents();
    }
    EXPECT_TRUE(COMMS_GONE_FREED ? old.isNull() : (old && old->released));
}
