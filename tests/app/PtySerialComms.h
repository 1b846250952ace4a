#pragma once
// Points the program's serial comms at a simulated unit on a pseudo-terminal: the port list shows
// the pseudo-terminal as "Pty (COM3)", and the serial comms object the frame builds resolves COM
// numbers through the program's table, with its pacing kept in order but a tenth as long. The other
// link kinds are made as the program makes them.

#include <QString>

#include "app/AppComPortMap.h"
#include "app/ComPortTable.h"
#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "comms/serial/QuorelComms.h"

inline void UsePtySerialComms(CTrelvixApp& app, const QString& devicePath)
{
    app.SetPortEnumerator([devicePath] {
        return QList<SerialPortEntry>{{QStringLiteral("Pty (COM3)"), devicePath}};
    });
    app.SetCommsFactory([](int kind) {
        if (kind != 1)
            return CMainFrame::DefaultCommsFactory(kind);
        auto* serial = new CQuorelComms;
        serial->SetComPortMap(&AppComPortMap::Instance());
        SerialTiming timing = SerialTiming::Real();
        auto real = timing.sleep;
        timing.sleep = [real](int ms) { real(ms / 10); };
        serial->SetTiming(timing);
        return boost::shared_ptr<CCommsBase>(serial);
    });
}
