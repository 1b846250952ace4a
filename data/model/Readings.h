#pragma once
// The readings array of a gas: the raw 16-bit words as logged (Gas.h says what they mean), held through
// a shared pointer. Its allocator (LargeBlockAllocator.h) leaves an array sized with resize(n) or
// Readings(n) unfilled for the caller to fill (no zero fill first: resize(n, 0) where zeros are wanted),
// maps large arrays on their own so they can take huge pages, and lets the arrays of one download share
// one block (an allocator made with a BlockArena).

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "platform/LargeBlockAllocator.h"

using Readings = std::vector<std::uint16_t, LargeBlockAllocator<std::uint16_t>>;
using ReadingsPtr = boost::shared_ptr<Readings>;
