#pragma once
// The parse worker of the K7, Tlm and NX downloads (device code 140), started by Log::ProcessImageK7.
// The steps and messages of the 5400 worker (LogWorker5400.h) with a readings limit of 16 MiB per
// session. The whole run holds one process-wide lock, so only one K7 log is parsed at a time; the lock
// is released however the run ends. A second K7 entry point waiting on the user-interface thread still
// answers the first worker's questions (Log::StartWorker runs them during its wait).

#include <mutex>

#include "data/logs/Log.h"

int LogWorkerK7Proc(const LogPtr& log);

// The process-wide K7 parse lock.
std::mutex& K7ParseLock();
