#include <gtest/gtest.h>

#include <numeric>

#include "chart/CellArray.h"

// Large cell arrays live in their own huge-page mappings, reused after a free; small ones on the
// heap. Either way they behave as vectors: values kept across growth, resize fills with the value
// given.
TEST(CellArray, LargeAndSmallArraysKeepTheirValues)
{
    for (const std::size_t n : {std::size_t(10), std::size_t(1000001), std::size_t(262144)}) {
        chart::CellArray a(n);
        std::iota(a.begin(), a.end(), 0.0);
        a.resize(n + 5, -1.0);
        EXPECT_EQ(a[n - 1], double(n - 1)) << n;
        EXPECT_EQ(a[n + 4], -1.0) << n;
        chart::CellArray b = a; // a copy is its own storage
        b[0] = 42.0;
        EXPECT_EQ(a[0], 0.0);
        chart::CellArray c = std::move(b);
        EXPECT_EQ(c[0], 42.0);
    }
    // A freed block is handed out again for the next array of its size, and the new owner writes it.
    const double* first = nullptr;
    {
        chart::CellArray a(500000, 1.0);
        first = a.data();
    }
    chart::CellArray again(500000, 2.0);
    EXPECT_EQ(again.data(), first);
    EXPECT_EQ(again[499999], 2.0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again.data()) % (std::uintptr_t(2) << 20), 0u);
}
