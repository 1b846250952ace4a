#pragma once
// What the programs of one patch file may spend together: every machine made for the file draws on one
// budget, so a file of many programs gets no more than a file of one.
//  - instructions: fetch attempts, all programs together;
//  - bytes moved: operand bytes loaded and stored, bytes pushed, the growth of SETSIZE (a MOV of 5 MiB
//    in a loop ends after about 200 passes, not 10 million);
//  - trace: the bytes PRINT and PRINTHEX write; beyond it their output is dropped (the run goes on).
// Cancel, from any thread, stops the running machine at its next instruction.
//
// Thread rule: the machines of one budget run one after another on one thread; `cancelled` alone may
// be set from another.

#include <atomic>
#include <cstdint>

struct PatchBudget
{
    static constexpr std::uint64_t kInstructions = 10'000'000; // fetch attempts
    static constexpr std::uint64_t kBytesMoved = 1ULL << 30;   // 1 GiB
    static constexpr std::uint64_t kTraceBytes = 64 * 1024;

    explicit PatchBudget(std::uint64_t instructions = kInstructions, std::uint64_t bytesMoved = kBytesMoved,
                         std::uint64_t traceBytes = kTraceBytes)
        : instructionsLeft(instructions), bytesLeft(bytesMoved), traceLeft(traceBytes)
    {
    }

    std::uint64_t instructionsLeft;
    std::uint64_t bytesLeft;
    std::uint64_t traceLeft;
    std::atomic<bool> cancelled{false};
};
