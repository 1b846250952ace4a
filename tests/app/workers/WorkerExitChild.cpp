// Closes the application object while a log worker still runs, as the program does when the user
// quits during a long parse. The mode (first argument):
//   parsing   the worker goes on through its sessions, posting as it goes
//   question  the worker waits on a question that no event loop will answer
// The entry point's wait runs out at once, so the worker outlasts it. Prints what happened; the exit
// code is 0 when the worker was stopped and joined before the application object went and no box was
// shown from a worker's thread, 2 when the worker was still running, 3 when a box came from a worker.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <QTemporaryDir>

#include "app/TrelvixApp.h"
#include "data/logs/Log.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"

namespace {

using namespace std::chrono_literals;

std::thread::id g_userThread;
std::atomic<bool> g_started{false};
std::atomic<bool> g_waitOver{false};
std::atomic<bool> g_ended{false};
std::atomic<bool> g_boxOffThread{false};
std::atomic<bool> g_questionAnswered{false};

// Answers Yes, and notes a box asked for on any thread but the user-interface thread.
class CheckingPrompt final : public Prompt
{
public:
    void information(const QString&, const QString&) override { check(); }
    void warning(const QString&, const QString&) override { check(); }
    void stop(const QString&, const QString&) override { check(); }
    Answer yesNo(const QString&, const QString&, Icon) override { return check(); }
    Answer yesNoCancel(const QString&, const QString&, Icon) override { return check(); }
    Answer okCancel(const QString&, const QString&, Icon) override { return check(); }
    bool textEntry(const QString&, QString&, const QString&, bool) override { return check() == Answer::Yes; }

private:
    Answer check()
    {
        if (std::this_thread::get_id() != g_userThread)
            g_boxOffThread = true;
        return Answer::Yes;
    }
};

int ParsingWorker(const LogPtr& log)
{
    g_started = true;
    for (int session = 1; session <= 60000 && !log->StopRequested(); ++session) {
        log->PostMessage(msg::LogSessionProcessed, WPARAM_T(session));
        std::this_thread::sleep_for(1ms);
    }
    g_ended = true;
    return 0;
}

int QuestionWorker(const LogPtr& log)
{
    g_started = true;
    // The question comes after the entry point's wait, which would answer it.
    for (int i = 0; i < 5000 && !g_waitOver; ++i)
        std::this_thread::sleep_for(1ms);
    Prompt::Answer answer = Prompt::Answer::No;
    log->RunOnUserThread(
        [&] { answer = Prompt::current().yesNo(QStringLiteral("Keep the faulty sessions?")); });
    g_questionAnswered = answer == Prompt::Answer::Yes;
    g_ended = true;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool question = argc > 1 && QByteArray(argv[1]) == "question";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("TRELVIX_TEMP_DIR", (root.path() + "/temp").toUtf8());
    qputenv("TRELVIX_DATA_DIR", (root.path() + "/data").toUtf8());
    qputenv("TRELVIX_INSTALL_DIR", (root.path() + "/install").toUtf8());
    Profile::UseFile(root.path() + "/profile.ini");
    g_userThread = std::this_thread::get_id();
    CheckingPrompt prompt;
    Prompt::install(&prompt);
    {
        CTrelvixApp app(argc, argv);
        msg::RegisterAll();
        QObject receiver;
        LogPtr log(new Log(QStringLiteral("Unit"), QString(), 0));
        log->StartWorker(&receiver, ImagePtr(new QByteArray(10, '\0')),
                         question ? &QuestionWorker : &ParsingWorker, 0ms);
        g_waitOver = true;
        for (int i = 0; i < 5000 && !g_started; ++i)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms); // the worker is well into its work (or its question)
        // The program closes without going back to its event loop.
        app.ExitInstance();
    }
    Prompt::install(nullptr);
    Profile::UseFile({});
    std::printf("worker %s\n", g_ended ? "stopped" : "still running");
    if (question)
        std::printf("question %s\n", g_questionAnswered ? "answered" : "not shown");
    std::fflush(stdout);
    if (g_boxOffThread)
        return 3;
    return g_ended ? 0 : 2;
}
