#include "data/logs/K7SerialText.h"

#include "data/core/FileMan.h"
#include "data/logs/ParseImageK7.h"
#include "data/params/CorvelleHWConfigBlock.h"

QString K7SerialText(const OleDateTime& hwInfoDate, std::int32_t serialNumber)
{
    return QString::number(std::uint32_t(K7SerialNumber(hwInfoDate, serialNumber)))
        .rightJustified(8, QLatin1Char('0'));
}

QString K7SerialTextOfHwInfo(const QByteArray& hwInfo)
{
    CorvelleHWConfigBlock block;
    if (!block.FromBytes(hwInfo))
        return {};
    return K7SerialText(block.date, block.serialNumber);
}

QString K7SerialTextOfContainer(const QByteArray& container)
{
    FileMan file;
    if (!file.ParseBorrowing(container))
        return {};
    const QByteArray* hwInfo = file.FindBlockData(QStringLiteral("HW_INFO"));
    return hwInfo ? K7SerialTextOfHwInfo(*hwInfo) : QString();
}
