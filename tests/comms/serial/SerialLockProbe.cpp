// Started by serial_pty_test under another account: the serial comms open COM3, the device named on
// the command line, and the program prints what the user is told, one line each ("warning: <text>",
// the bar's "status: <text>"), or "opened" when the port opened. Exit code 2: no device named.
#include <cstdio>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "comms/serial/QuorelComms.h"
#include "comms/serial/SerialPortOpener.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/sim/PtyComPortMap.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root; // this account's own profile
    Profile::UseFile(root.path() + QStringLiteral("/profile.ini"));
    QApplication app(argc, argv);
    PtyComPortMap map;
    map.path = QString::fromLocal8Bit(argv[1]);
    QSerialPortOpener opener(map);
    ScriptedPrompt prompt;
    int rc = 0;
    {
        CQuorelComms comms;
        comms.SetPortOpener(&opener);
        comms.OpenPort(3);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(); // the report is shown after the opening
        if (comms.IsPortOpen())
            std::printf("opened\n");
        for (const ScriptedPrompt::Call& call : prompt.calls())
            std::printf("%s: %s\n", qPrintable(call.kind), qPrintable(call.text));
        std::printf("status: %s\n", qPrintable(comms.StatusText()->text()));
    }
    Profile::UseFile({});
    std::fflush(stdout);
    return rc;
}
