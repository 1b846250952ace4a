#include "params/pages/K7TestSummary.h"

namespace {

K7TestReportHost*& InstalledHost()
{
    static K7TestReportHost* host = nullptr;
    return host;
}

} // namespace

std::array<int, 8> CorvelleSerialDigits(bool dateValid, int month, int year, std::uint32_t counter)
{
    std::array<int, 8> d{};
    if (dateValid) {
        d[0] = month / 10;
        d[1] = month % 10;
        d[2] = year % 10;
    } else {
        d[0] = 0;
        d[1] = -1;
        d[2] = -1;
    }
    d[3] = int(counter / 10000 % 10);
    d[4] = int(counter / 1000 % 10);
    d[5] = int(counter / 100 % 10);
    d[6] = int(counter / 10 % 10);
    d[7] = int(counter % 10);
    return d;
}

QString CorvelleSerialText(const std::array<int, 8>& digits)
{
    QString text;
    for (int d : digits)
        text += QString::number(d);
    return text;
}

std::int64_t CorvelleLogUsedPercent(std::uint32_t used, std::uint32_t start, std::uint32_t end)
{
    const std::uint32_t size = end - start; // unsigned, as the unit counts
    if (size == 0)
        return 100; // no log memory: nothing is left to use
    if (std::uint32_t(size - used) <= 1024u)
        return 100;
    auto percent = std::int64_t(double(used) / double(size) * 100.0);
    if (percent == 0 && used != 0)
        percent = 1;
    return percent;
}

K7TestReportHost* K7TestReportHost::Installed()
{
    return InstalledHost();
}

void K7TestReportHost::Install(K7TestReportHost* host)
{
    InstalledHost() = host;
}
