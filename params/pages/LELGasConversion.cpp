#include "params/pages/LELGasConversion.h"

#include <algorithm>

LELGasConversion::LELGasConversion()
{
    const struct
    {
        const char* name;
        float sensitivity;
    } table[] = {{"Methane", 100}, {"Ammonia", 126},      {"Hydrogen", 81},    {"Propane", 53},
                 {"Butane", 49},   {"Pentane", 45},       {"Hexane", 43},      {"Heptane", 37},
                 {"Octane", 35},   {"Cyclohexane", 40},   {"Benzene", 40},     {"Toluene", 40},
                 {"Methanol", 69}, {"Ethanol", 59},       {"Isopropanol", 39}, {"Acetone", 45},
                 {"MEK", 38},      {"Ethyl Acetate", 39}, {"H2S", 43},         {"CO", 80}};
    for (const auto& row : table)
        AddGas(QString::fromLatin1(row.name), row.sensitivity);
}

void LELGasConversion::AddGas(const QString& name, float sensitivity, std::uint8_t userDefined)
{
    m_gases.push_back({name, sensitivity, userDefined});
}

const LELGasConversion::LEL_LIST* LELGasConversion::Find(const QString& name) const
{
    for (const LEL_LIST& row : m_gases)
        if (row.name == name)
            return &row;
    return nullptr;
}

QStringList LELGasConversion::SortedNames(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

int LELGasConversion::FindPrefix(const QStringList& entries, const QString& prefix)
{
    if (prefix.isEmpty() || entries.isEmpty())
        return -1;
    const int count = int(entries.size());
    for (int k = 1; k <= count; ++k) {
        const int position = k % count;
        if (entries[position].startsWith(prefix, Qt::CaseInsensitive))
            return position;
    }
    return -1;
}

QString LELGasConversion::PercentText(double percent)
{
    return QString::asprintf("%1.0f", percent);
}
