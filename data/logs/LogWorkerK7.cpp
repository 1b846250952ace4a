#include "data/logs/LogWorkerK7.h"

#include "data/logs/LogWorker5400.h"
#include "data/logs/LogWorker5400SortRecord.h"
#include "data/logs/ParseImageK7.h"

std::mutex& K7ParseLock()
{
    static std::mutex lock;
    return lock;
}

int LogWorkerK7Proc(const LogPtr& log)
{
    const std::lock_guard hold(K7ParseLock()); // released however the run ends
    return RunFlashLogWorker(log, FlashLogFamily{kK7ReadingsLimit, &ParseImageK7});
}
