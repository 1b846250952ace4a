#pragma once
// What every fuzz target shares: the input as a byte array, a check that stops the run with a report
// (a refused input must leave the reader's state as the reader promises), and a prompt that answers
// every question with a fixed answer so that the readers that ask run without a user.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "platform/ScriptedPrompt.h"

namespace fuzz {

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the run like a sanitizer report (libFuzzer keeps the input as the reproducer).
[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

// A prompt answering `answer` to every question, installed for its lifetime.
struct FixedPrompt
{
    explicit FixedPrompt(Prompt::Answer answer) { prompt.defaultAnswer = answer; }
    ScriptedPrompt prompt;
};

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::fuzz::Fail(#condition, __FILE__, __LINE__);                                                    \
    } while (false)
