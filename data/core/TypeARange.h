#pragma once
// The full-scale range of a Type A sensor, by sensor code; the Type A main parameter page checks the
// calibration level against it.

namespace kestrane::utils::devices {

class TypeARange
{
public:
    TypeARange() = default;
    virtual ~TypeARange() = default;
    // 50, 200, 100, 20, 2 or 25 for the listed codes; 1000 for every other code.
    int GetFullScale(int sensorCode) const;
};

} // namespace kestrane::utils::devices
