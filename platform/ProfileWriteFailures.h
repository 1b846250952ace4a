#pragma once
// How many writes and removals the profile (platform/Profile.h) could not keep: a full disk, a file
// that cannot be replaced. A caller compares the number before and after its writes. Thread-safe.

#include <cstdint>

namespace Profile {

std::uint64_t WriteFailures();

} // namespace Profile
