#pragma once
// What every graph view of the process shares: the pending chart swap of the separate layout and
// the text the last cursor-readout prompt gave. One object for the process.
// Thread rule: user-interface thread only.

#include <cstdint>

#include <QObject>
#include <QPointer>
#include <QString>

struct GraphProcessState
{
    // A legend click chose the first chart of a swap; the next one swaps (SwapGraph).
    std::uint8_t swapPending = 0;
    int swapFirst = 0;
    QPointer<QObject> swapView; // the view whose chart was chosen first
    // The reading text the last cursor prompt showed (a repeat shows empty).
    QString lastPromptText;

    static GraphProcessState& Get();
};
