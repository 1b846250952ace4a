#include "params/core/PatchPrograms.h"

#include "params/core/PatchVM.h"

PatchProgramsRun RunPatchPrograms(FileMan& container, int programs, PatchBudget& budget, std::ostream& trace)
{
    PatchProgramsRun run;
    for (int i = 0; i < programs; ++i) {
        std::unique_ptr<PatchVM> machine =
            CreatePatchVM(container, QStringLiteral("PATCH"), i, trace, budget);
        if (!machine) {
            run.outcome = PatchProgramsRun::Outcome::NoMachine;
            return run;
        }
        if (!machine->Run()) {
            run.outcome =
                budget.cancelled ? PatchProgramsRun::Outcome::Cancelled : PatchProgramsRun::Outcome::Failed;
            run.message = machine->GetMessage();
            run.userMessage = machine->EndedWithUserMessage();
            return run;
        }
        run.summary << PatchSummaryLine(machine->GetDescription(), machine->GetMessage());
    }
    return run;
}

QString PatchSummaryLine(const QString& description, const QString& message)
{
    if (message.isEmpty())
        return description;
    if (description.isEmpty())
        return message;
    return description + QStringLiteral(": ") + message;
}
