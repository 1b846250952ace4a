#pragma once
// LELGasConversion: the fixed table of LEL gases and their sensitivity relative to methane (percent of
// the methane response) that the 5400's LEL gas selection offers, and the rules of the selection
// lists as pure functions (their case-insensitive sort and prefix search). No widgets.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

class LELGasConversion
{
public:
    struct LEL_LIST
    {
        QString name;          // not translated
        float sensitivity = 0; // percent of the methane response
        std::uint8_t userDefined = 0;
    };

    LELGasConversion(); // the twenty gases, methane first
    virtual ~LELGasConversion() = default;

    void AddGas(const QString& name, float sensitivity, std::uint8_t userDefined = 0);
    const std::vector<LEL_LIST>& Gases() const { return m_gases; }
    // The row named `name` exactly; null when none.
    const LEL_LIST* Find(const QString& name) const;

    // The list order of `names`: letter case ignored, equal names in their given order.
    static QStringList SortedNames(QStringList names);
    // The list's prefix search: the first entry that begins with `prefix` (letter case ignored),
    // searched from position 1 to the end and then position 0; -1 when none does (or the prefix is
    // empty).
    static int FindPrefix(const QStringList& entries, const QString& prefix);
    // The edit text of a sensitivity or a stored factor x 100: "%1.0f".
    static QString PercentText(double percent);

private:
    std::vector<LEL_LIST> m_gases;
};
