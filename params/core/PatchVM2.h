#pragma once
// The version-2 patch machine: 16-bit instruction words, the accumulator and the data block.

#include "params/core/PatchMachine.h"

class PatchVM2 : public PatchMachine
{
public:
    PatchVM2(FileMan& container, const QString& programName, int occurrence, std::ostream& out = std::cout,
             std::uint64_t budget = kDefaultInstructionBudget)
        : PatchMachine(2, container, programName, occurrence, out, budget)
    {
    }
    PatchVM2(FileMan& container, const QString& programName, int occurrence, std::ostream& out,
             PatchBudget& budget)
        : PatchMachine(2, container, programName, occurrence, out, budget)
    {
    }
};
