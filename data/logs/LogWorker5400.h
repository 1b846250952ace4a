#pragma once
// The parse workers of the link-family downloads (5400, and K7/Tlm/NX in LogWorkerK7.h): a download
// container whose "FLASH" block is the unit's log memory. The worker reads the memory backwards into
// one session container per session stamp (LogWorker5400SortRecord.h), then parses the sessions from
// the oldest to the newest, numbering the parsed ones 1, 2, 3, ...
//
// Messages (Log.h): "Log Session Processed" per kept session; at the end "Log Process Finished" when at
// least one session was kept, else "Log Process Failed" 1; a download without a readable "FLASH" block
// gives "Log Process Failed" 0.
// Boxes, shown on the user-interface thread through Log::RunOnUserThread (the worker waits for each):
//   "UNKNOWN ENTRY..."                         each time an unknown record type is met
//   the CRC error box                          once per run, at the first damaged page (a bad CRC, a
//                                              record that overruns its page, a partial last page);
//                                              the page is skipped and older sessions are still read
//   "Event Block Error"                        from the parser (ParseImage5400Rules.h)
//   the faulty-session box                     once at the end when a session failed to parse

#include <cstddef>

#include "data/core/FileMan.h"
#include "data/logs/Log.h"
#include "data/logs/ParseImage5400Rules.h"
#include "data/model/Session.h"

struct FlashLogFamily
{
    std::size_t readingsLimit; // bytes of readings one session may hold
    FlashSessionParser parse;
};

// The texts of the worker's boxes.
QString FlashCrcErrorText();
QString FlashUnknownEntryText();
QString FaultySessionsText(); // translated

// The steps both workers share; returns 0.
int RunFlashLogWorker(const LogPtr& log, const FlashLogFamily& family);

// The 5400 worker (device code 139), started by Log::ProcessImage5400.
int LogWorker5400Proc(const LogPtr& log);
