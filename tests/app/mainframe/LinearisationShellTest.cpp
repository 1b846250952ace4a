// The low-range linearisation through the shell: command 32967 opens the preparation over the main
// frame for the frame's comms object, and the graph window's linearisation requests reach the
// application's graph host (step intervals from the interval dialog, completion refused while the
// connected unit is not the session's).
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "docview/CommandIds.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "service/production/EnterStepInt.h"
#include "service/production/LowLinearPrepare.h"
#include "tests/app/mainframe/FrameFixture.h"
#include "tests/graph/linear/LinearFixture.h"

namespace {

// A graph window of the application (its graph host installed) on a linearisation run of unit 1234.
struct LinearWindow
{
    LinearWindow() : session(LinearSession()), doc(std::make_unique<CSessionDoc>())
    {
        doc->SetSession(session);
        view = std::make_unique<CGraphView>(doc.get());
        view->resize(900, 600);
        view->show();
        view->OnInitialUpdate();
        QCoreApplication::processEvents();
    }
    ~LinearWindow()
    {
        view.reset();
        doc.reset();
    }
    SessionPtr session;
    std::unique_ptr<CSessionDoc> doc;
    std::unique_ptr<CGraphView> view;
};

// Runs `answer` on the first modal dialog that opens (checked every 20 ms while the caller's
// dialog runs).
void AnswerModal(const std::function<void(QWidget*)>& answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(w);
        }
    });
    timer->start();
}

} // namespace

TEST_F(FrameTest, PreparationCommandOpensTheDialogForTheFramesComms)
{
    start();
    comms()->SetUnit(4, true);
    CLowLinearPrepare* seen = nullptr;
    QWidget* parent = nullptr;
    QObject* requester = nullptr;
    QByteArray command;
    AnswerModal([&](QWidget* w) {
        seen = qobject_cast<CLowLinearPrepare*>(w);
        parent = w->parentWidget();
        // Shown: it asked the frame's comms object for the firmware version.
        requester = comms()->lastRequester;
        command = comms()->lastCommand;
        if (seen) {
            EXPECT_FALSE(seen->OkButton()->isEnabled()); // no overflow reply yet
        }
        w->close();
    });
    frame->OnCommand(cmd::ID_LOW_RANGE_LINEARISATION);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(parent, frame);
    EXPECT_EQ(requester, seen);
    EXPECT_EQ(command, QByteArray("#1?"));
}

TEST_F(FrameTest, GraphHostTakesTheTypedStepIntervalsOrKeepsThemOnCancel)
{
    start();
    Profile::DeleteSection(QStringLiteral("Low Linear Key"));
    LinearWindow window;
    GraphHost* host = GraphHost::current();
    ASSERT_NE(host, nullptr);

    // Typed as minutes and seconds: 2:00, 2:30, 0:45, 10:00, 0:00.
    const int typed[5][2] = {{2, 0}, {2, 30}, {0, 45}, {10, 0}, {0, 0}};
    AnswerModal([&](QWidget* w) {
        auto* dialog = qobject_cast<CEnterStepInt*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), window.view.get());
        for (int k = 0; k < 5; ++k) {
            dialog->MinutesBox(k)->setText(QString::number(typed[k][0]));
            dialog->SecondsBox(k)->setText(QString::number(typed[k][1]));
        }
        dialog->accept();
    });
    std::array<std::uint16_t, 5> intervals{1, 1, 1, 1, 1};
    ASSERT_TRUE(host->EnterStepIntervals(*window.view, intervals));
    EXPECT_EQ(intervals, (std::array<std::uint16_t, 5>{120, 150, 45, 600, 0}));

    // Cancel: false, the intervals as they were.
    AnswerModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(host->EnterStepIntervals(*window.view, intervals));
    EXPECT_EQ(intervals, (std::array<std::uint16_t, 5>{120, 150, 45, 600, 0}));
}

TEST_F(FrameTest, GraphHostCompletionRefusesWithoutTheSessionsUnit)
{
    start();
    LinearWindow window;
    GraphHost* host = GraphHost::current();
    ASSERT_NE(host, nullptr);
    struct Case
    {
        bool connected;
        const char* message;
    };
    const Case cases[] = {
        {false, "No instrument is connected.\r\nAborting linearisation function"},
        // The frame's unit answers another serial number than the session's 1234.
        {true, "SerialNumber mismatch between connected unit and downloaded session.\r\nAborting "
               "linearisation function"},
    };
    for (const Case& c : cases) {
        comms()->SetUnit(4, c.connected);
        comms()->lastCommand.clear();
        prompt.clear();
        const boost::shared_ptr<Gas> slot = host->CopiedTrace();
        host->CompleteLinearisation(*window.view);
        ASSERT_EQ(prompt.calls().size(), 1u) << c.connected;
        EXPECT_EQ(prompt.calls()[0].text, QString::fromLatin1(c.message));
        EXPECT_TRUE(comms()->lastCommand.isEmpty()); // nothing written
        EXPECT_EQ(host->CopiedTrace(), slot); // the run was not copied for filing
    }
}
