// The budget the programs of one patch file share: instructions across programs, bytes moved, the
// trace's cap, and cancel; and the run of every program of a file as Load Patch does it.
#include <sstream>

#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "params/core/PatchBudget.h"
#include "params/core/PatchPrograms.h"
#include "params/core/PatchVM.h"
#include "tests/params/support/PatchAssembler.h"

namespace {

// A patch container: the programs as "PATCH" 0, 1, ... and a small "DATA" block.
FileMan patchFile(const QStringList& programs, int version = 3)
{
    FileMan c(140);
    for (const QString& p : programs)
        c.AddBlock(QStringLiteral("PATCH"), PatchAsm::Assemble(version, p, QStringLiteral("P")));
    c.AddBlock(QStringLiteral("DATA"), QByteArray(16, '\0'));
    return c;
}

// "n" loop passes of ADC: 3 instructions a pass.
QString counted(int passes)
{
    return QStringLiteral("loop: ADC d[0], #01 00 00 00\nCMP d[0], #%1 %2 %3 00\nJNE =loop\nHALT")
        .arg(passes & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((passes >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((passes >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

} // namespace

TEST(PatchBudget, TheProgramsOfOneFileShareOneInstructionBudget)
{
    // Two programs of about 3,000 instructions each: alone each fits in 5,000; together they do not.
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        FileMan c = patchFile({counted(1000), counted(1000)}, version);
        std::ostringstream trace;
        PatchBudget budget(5000);
        const PatchProgramsRun run = RunPatchPrograms(c, 2, budget, trace);
        EXPECT_EQ(run.outcome, PatchProgramsRun::Outcome::Failed);
        EXPECT_EQ(run.message, QStringLiteral("Instruction limit exceeded"));
        EXPECT_EQ(budget.instructionsLeft, 0u);

        FileMan one = patchFile({counted(1000)}, version);
        PatchBudget enough(5000);
        EXPECT_EQ(RunPatchPrograms(one, 1, enough, trace).outcome, PatchProgramsRun::Outcome::Done);
    }
}

TEST(PatchBudget, BytesMovedEndAFiveMebibyteMoveLoopAtOnce)
{
    // Each pass moves 5 MiB from 'B' to 'C': by instructions alone it would run 5 million passes
    // (about two hours); the byte budget ends it within a second, with the container as it was.
    FileMan c = patchFile({QStringLiteral("loop: MOV c[0], b[0]:5242880\nJMP =loop")});
    std::ostringstream trace;
    PatchBudget budget;
    const PatchProgramsRun run = RunPatchPrograms(c, 1, budget, trace);
    EXPECT_EQ(run.outcome, PatchProgramsRun::Outcome::Failed);
    EXPECT_EQ(run.message, QStringLiteral("Byte limit exceeded"));
    EXPECT_GT(budget.instructionsLeft, PatchBudget::kInstructions - 1000);
    EXPECT_EQ(c.FindBlockData(QStringLiteral("DATA"))->size(), 16);

    // PUSH and SETSIZE spend it too.
    for (const char* program :
         {"loop: PUSH =1048576\nPOP =1048576\nJMP =loop", "loop: SETSIZE =5242880\nSETSIZE =0\nJMP =loop"}) {
        SCOPED_TRACE(program);
        FileMan p = patchFile({QString::fromLatin1(program)});
        PatchBudget b;
        const PatchProgramsRun r = RunPatchPrograms(p, 1, b, trace);
        EXPECT_EQ(r.message, QStringLiteral("Byte limit exceeded"));
    }
}

TEST(PatchBudget, PrintOutputStopsAtTheTraceCapAndTheRunGoesOn)
{
    // A hundred PRINTs of 5 MiB each wrote 500 MiB into a trace nobody reads; now the trace keeps its
    // first 64 KiB and the program runs to its end.
    QString program = PatchAsm::FillB5MiB();
    for (int i = 0; i < 100; ++i)
        program += QStringLiteral("PRINT b[0]:5242880\n");
    program += QStringLiteral("PRINTHEX b[0]:16\nHALT\n");
    FileMan c = patchFile({program});
    std::ostringstream trace;
    PatchBudget budget;
    const PatchProgramsRun run = RunPatchPrograms(c, 1, budget, trace);
    EXPECT_EQ(run.outcome, PatchProgramsRun::Outcome::Done);
    // The printed text up to the cap, then only the machine's own closing line.
    const std::string t = trace.str();
    EXPECT_EQ(t.find_first_not_of('A'), PatchBudget::kTraceBytes);
    EXPECT_EQ(t.substr(PatchBudget::kTraceBytes), "126 instructions attempted.\n"); // 24 + 100 + 2
    EXPECT_EQ(budget.traceLeft, 0u);
}

TEST(PatchBudget, RunsEndAsTheFileSays)
{
    struct Case
    {
        const char* name;
        QStringList programs;
        PatchProgramsRun::Outcome outcome;
        QString message;
        QStringList summary; // a program that halts with no message is named without a dangling ": "
    };
    const Case cases[] = {
        {"two good programs",
         {"HALT", "HALTMSG \"Done\""},
         PatchProgramsRun::Outcome::Done,
         {},
         {"P", "P: Done"}},
        {"the second fails",
         {"HALT", "FATAL", "HALT"},
         PatchProgramsRun::Outcome::Failed,
         QStringLiteral("Fatal error instruction executed"),
         {"P"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FileMan c = patchFile(k.programs);
        std::ostringstream trace;
        PatchBudget budget;
        const PatchProgramsRun run = RunPatchPrograms(c, int(k.programs.size()), budget, trace);
        EXPECT_EQ(run.outcome, k.outcome);
        EXPECT_EQ(run.message, k.message);
        EXPECT_EQ(run.summary, k.summary);
    }
    // A block of no known version makes no machine.
    FileMan bad(140);
    bad.AddBlock(QStringLiteral("PATCH"), QByteArray("\x09\0\0\0", 4));
    std::ostringstream trace;
    PatchBudget budget;
    EXPECT_EQ(RunPatchPrograms(bad, 1, budget, trace).outcome, PatchProgramsRun::Outcome::NoMachine);
    // A cancelled budget stops the machine before its next instruction.
    FileMan loop = patchFile({QStringLiteral("loop: JMP =loop")});
    PatchBudget cancelled;
    cancelled.cancelled = true;
    const PatchProgramsRun run = RunPatchPrograms(loop, 1, cancelled, trace);
    EXPECT_EQ(run.outcome, PatchProgramsRun::Outcome::Cancelled);
    EXPECT_EQ(cancelled.instructionsLeft, PatchBudget::kInstructions);
}

TEST(PatchBudget, ASummaryLineNamesTheProgramAndItsMessageWithoutADanglingColon)
{
    struct Case
    {
        QString description, message, line;
    };
    const Case cases[] = {
        {"Raise the STEL alarm", "Done", "Raise the STEL alarm: Done"},
        {"Raise the STEL alarm", "", "Raise the STEL alarm"},
        {"", "Done", "Done"},
        {"", "", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PatchSummaryLine(k.description, k.message), k.line) << k.description.toStdString();
}
