#pragma once
// The parser of one session of a 5400 log image (device code 139, family 6).
//
// Reads from `params` (the download container) "INST_INFO", "USER" and "CH_CONFIG" occurrences 0-5
// (decoded once for the sessions of a run, through `units`), and from `session` (one "SESSION" container,
// LogWorker5400SortRecord.h) its records, "EVENTS" and "DATA". Gases, in list order: for each present and
// logged channel its reading trace, then its STEL and TWA traces when both the stamp (flags bit 2) and the
// channel (CH_CONFIG sensor flags bit 4) say so; then "Temp" (stamp flags bit 3) and "Volts" (bit 4).
//
// The session fails (false) when its stamp, channel set-up or user information record is missing,
// when the stamp holds fewer than 3 rows, a non-zero session state or a channel count outside 1..6,
// when the CH_CONFIG block of one of its channels is missing or of the wrong size (the rows could not
// be laid out), or when the user answers No to the "Event Block Error" box.
//
// Runs on the log-parse worker; questions go through `runOnUserThread`.

#include "data/core/FileMan.h"
#include "data/logs/FlashReadings.h"
#include "data/logs/FlashUnitCache.h"
#include "data/model/Session.h"

bool ParseImage5400(Session& session, const FileMan& params, const FileMan& sessionContainer,
                    const FlashReadings& readings, FlashUnitCache& units,
                    const Session::UserThreadRunner& runOnUserThread);
