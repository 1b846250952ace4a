#pragma once
// Runs a write under a file-size limit, so that it stops part of the way through (EFBIG) as on a full
// disk; the limit and the SIGXFSZ handling are restored afterwards.

#include <csignal>
#include <functional>
#include <sys/resource.h>

#include <gtest/gtest.h>

// What `write` returns; false (with a test failure) when the limit cannot be set.
inline bool WithFileSizeLimit(rlim_t bytes, const std::function<bool()>& write)
{
    struct rlimit saved
    {
    };
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) {
        ADD_FAILURE() << "getrlimit";
        return false;
    }
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, oldHandler);
        ADD_FAILURE() << "setrlimit";
        return false;
    }
    const bool result = write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}
