#pragma once
// Minutes-and-seconds pairs: an interval in seconds shown in two digit-only edits.

#include <cstdint>

#include <QString>

class QLineEdit;

namespace MinutesSeconds {

struct Pair
{
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
};

Pair Split(std::int64_t totalSeconds);
std::int64_t Join(const Pair& pair);
// The pair in two edits; a text that holds no number reads 0.
void Show(QLineEdit* minutes, QLineEdit* seconds, std::int64_t totalSeconds);
Pair Read(const QLineEdit* minutes, const QLineEdit* seconds);
// Digits only (the edits' validator), at most `digits` of them.
void MakeDigitsOnly(QLineEdit* edit, int digits);

} // namespace MinutesSeconds
