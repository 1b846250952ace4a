#pragma once
// The month and year of manufacture that Type B-D serial numbers carry (see TypeDMfgDateEncMethod.h).

namespace kestrane::utils::devices {

struct SMfgDate
{
    SMfgDate() = default;
    SMfgDate(int y, int m) : year(y), month(m) {}
    virtual ~SMfgDate() = default;

    // Years 1999 to 2019 with month 1-12, and 2020 with month 1-4: the dates the one-byte code holds.
    bool IsValid() const;

    int year = 0;
    int month = 0; // 1-12
};

} // namespace kestrane::utils::devices
