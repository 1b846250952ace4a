#pragma once
// The version-3 patch machine: 32-bit instruction words, greater/less compares, the zero-filled
// scratch areas 'B' and 'C' (5,242,880 bytes each, made with the machine), print operations and the
// trace line "<count> instructions attempted." written when a run halts.

#include "params/core/PatchMachine.h"

class PatchVM3 : public PatchMachine
{
public:
    PatchVM3(FileMan& container, const QString& programName, int occurrence, std::ostream& out = std::cout,
             std::uint64_t budget = kDefaultInstructionBudget)
        : PatchMachine(3, container, programName, occurrence, out, budget)
    {
    }
    PatchVM3(FileMan& container, const QString& programName, int occurrence, std::ostream& out,
             PatchBudget& budget)
        : PatchMachine(3, container, programName, occurrence, out, budget)
    {
    }
};
