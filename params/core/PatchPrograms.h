#pragma once
// Every "PATCH" program of a patch file run in turn over the one container, as Load Patch does: each
// program on its machine, all of them on one budget (PatchBudget.h). The first program that makes no
// machine or fails ends the run.
//
// Thread rule: any one thread (the editor runs it on a worker); only the budget's cancel flag may be
// set from another.

#include <iosfwd>

#include <QString>
#include <QStringList>

class FileMan;
struct PatchBudget;

struct PatchProgramsRun
{
    enum class Outcome
    {
        Done,
        NoMachine, // a program block of no known version
        Failed,    // a program stopped on an error or a cap (`message`)
        Cancelled, // the budget's cancel flag was set
    };
    Outcome outcome = Outcome::Done;
    QString message;          // Failed: the machine's message
    bool userMessage = false; // Failed: the program's own halt message
    QStringList summary;      // PatchSummaryLine of each program that finished, in order
};

// Runs programs 0 .. `programs` - 1 of "PATCH"; trace output goes to `trace`.
PatchProgramsRun RunPatchPrograms(FileMan& container, int programs, PatchBudget& budget, std::ostream& trace);

// The line that tells what one finished program did: "<description>: <message>", or the one of the two
// that is not empty (a program that halts without a message says only what it is).
QString PatchSummaryLine(const QString& description, const QString& message);
