#pragma once
// The waits of the link workers, in milliseconds; tests shorten them.

struct LinkWorkerTiming
{
    int idleWaitMs = 500;        // one pass of the idle loop
    int noUnitPollMs = 1000;     // between discoveries while no unit is in range
    int relayRetryMs = 2000;     // infrared: between tries of a relay that does not answer
    int leaveTestMs = 100;       // infrared: between the tests that the unit has left
    int leaveTests = 100;        // infrared: at most this many
    int startSliceMs = 1000;     // StartOperation waits for an idle worker in slices of this
    int stopWaitMs = 5000;       // StopWorker waits this long for the worker to end
    int flashLockWaitMs = 10000; // a FLASH read waits this long for the worker's lock
    int pingEveryPasses = 90;    // Bluetooth: the keep-alive ping every this many idle passes
};
