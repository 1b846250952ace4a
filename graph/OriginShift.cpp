#include "graph/OriginShift.h"

#include <algorithm>

#include "data/model/Event.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "graph/SessionDoc.h"

OleDateTimeSpan ShiftSessionOrigin(CSessionDoc& doc, const OleDateTime& newStart, bool extendedTextAllowed)
{
    const SessionPtr session = doc.GetSession();
    if (!session)
        return OleDateTimeSpan();
    const OleDateTime oldStart = doc.GetStartTime();
    const OleDateTimeSpan d = newStart - oldStart;
    if (d.days() == 0.0)
        return d;
    // The end first, then the start (each also moves every gas).
    doc.SetEndTime(doc.GetEndTime() + d);
    doc.SetStartTime(oldStart + d);

    bool haveAnchor = false;
    OleDateTime anchor; // old time of the last event that moved by its own time
    for (int i = 0; i < session->GetEventCount(); ++i) {
        const EventPtr event = session->GetEvent(i);
        if (!event || i >= int(session->GetEvents().size()))
            continue;
        const OleDateTime old = event->GetTime();
        if (event->UsesExtendedText() && !extendedTextAllowed) {
            event->SetTime((haveAnchor ? anchor : old) + d);
        } else {
            event->SetTime(old + d);
            anchor = old;
            haveAnchor = true;
        }
    }
    for (int g = 0; g < doc.GetGasCount(); ++g) {
        const GasPtr gas = doc.GetGas(g);
        // Only the events the gas holds (an index past them reads a shared default event).
        const int count = gas ? std::min(doc.GetGasAllEventCount(g), gas->GetAllEventCount()) : 0;
        for (int k = 0; k < count; ++k)
            if (const EventPtr event = doc.GetGasEvent(g, k))
                event->SetTime(event->GetTime() + d);
    }
    return d;
}
