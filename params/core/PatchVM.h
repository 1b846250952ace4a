#pragma once
// The patch machine: a small bytecode interpreter that runs one "PATCH" program block of a patch
// container over the blocks of that container, in place. Patch files are named-block containers
// holding "PATCH" program blocks and the data blocks their programs need; the parameter editor adds
// the current parameter blocks to the container, runs each program, and writes the changed container
// to the unit.
//
// Two program versions: version 2 (PatchVM2, 16-bit instruction words) and version 3 (PatchVM3,
// 32-bit words, greater/less compares, the two scratch areas 'B' and 'C', print operations and a
// trace line). CreatePatchVM makes the machine the program block's version field asks for.
//
// A program is outside input. Every operand, offset, length and table entry it gives is checked: an
// error halts the machine with its message, keeps the container's changes made before it, and never
// reads or writes outside a block, the accumulator or the scratch areas. A run is bounded: a budget of
// instructions (fetch attempts), bytes moved and trace output that the machines of one file share
// (PatchBudget.h), a size cap per block and for the whole container, a block-count cap and the
// accumulator's 1 MiB. The machine never throws to its caller.
//
// Ownership and threads: the machine works on the caller's container (not owned), which must outlive
// it; one thread at a time. The trace and print output go to the stream given at construction.

#include <cstdint>
#include <iostream>
#include <memory>

#include <QString>

#include "params/core/PatchBudget.h"

class FileMan;

class PatchVM
{
public:
    static constexpr std::uint64_t kDefaultInstructionBudget = PatchBudget::kInstructions; // fetch attempts
    static constexpr std::uint32_t kAccumulatorLimit = 0x100000;                           // 1,048,576 bytes
    static constexpr std::uint32_t kScratchSize = 0x500000;                 // 'B' and 'C', 5,242,880 bytes
    static constexpr std::uint32_t kBlockSizeLimit = 5'242'880;             // SETSIZE of one block
    static constexpr std::uint64_t kContainerSizeLimit = 16u * 1024 * 1024; // all block data
    static constexpr int kBlockCountLimit = 1024;                           // ADDBLOCK

    virtual ~PatchVM() = default;

    // The program's description: version 2 the description bytes, version 3 string 0; "Unknown
    // description" when the program block, its version or the description's place is not valid.
    virtual QString GetDescription() const = 0;
    // The last error or the program's own halt message.
    virtual QString GetMessage() const = 0;
    // True when the run ended on the halt-with-message instruction.
    virtual bool EndedWithUserMessage() const = 0;
    // Runs until the program halts (true) or fails (false, the message says why). A machine is run
    // once; after a finished run it answers at once with the same result.
    virtual bool Run() = 0;
};

// The machine for the program block `occurrence` of `programName`: none when the block is missing,
// shorter than 4 bytes, or its first 32-bit value is neither 2 nor 3. The caller owns the machine.
// This form gives the machine a budget of its own: `instructionBudget` instructions and the default
// byte and trace budgets.
std::unique_ptr<PatchVM> CreatePatchVM(FileMan& container, const QString& programName, int occurrence,
                                       std::ostream& out = std::cout,
                                       std::uint64_t instructionBudget = PatchVM::kDefaultInstructionBudget);
// The same drawing on `budget`, shared with the other machines of the file; the budget outlives the
// machine.
std::unique_ptr<PatchVM> CreatePatchVM(FileMan& container, const QString& programName, int occurrence,
                                       std::ostream& out, PatchBudget& budget);
