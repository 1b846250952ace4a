#include "service/ModbusRules.h"

#include "comms/CommsModes.h"
#include "tables/Translation.h"

namespace modbusdlg {

Columns ApplyColumnCheck(Columns columns, int k, bool on)
{
    if (k <= 0) {
        columns[0] = true;
        return columns;
    }
    if (k >= kColumns)
        return columns;
    columns[k] = on;
    if (on) {
        for (int i = 0; i < k; ++i)
            columns[i] = true;
    } else {
        for (int i = k + 1; i < kColumns; ++i)
            columns[i] = false;
    }
    columns[0] = true;
    return columns;
}

int ColumnCount(const Columns& columns)
{
    int count = 0;
    for (int k = 0; k < kColumns; ++k) {
        if (columns[k])
            count = k + 1;
    }
    return count;
}

bool RegisterUnitConnected(bool unitConnected, int deviceType)
{
    return unitConnected && deviceType == comms::DEVICE_5300;
}

QString NotConnectedText()
{
    return TranslateText(QStringLiteral("Quorel 5300 unit not connected"));
}

QString ColumnCaption(int base, int k, bool on)
{
    return on ? QString::number(base + k) : QStringLiteral("base +%1").arg(k);
}

ReplyOutcome CheckReplyFrame(const QByteArray& frame)
{
    ReplyOutcome out;
    if (frame.size() < 8) {
        out.kind = ReplyOutcome::TooSmall;
        return out;
    }
    const int function = std::uint8_t(frame[7]);
    if (function == 16) {
        out.kind = ReplyOutcome::WriteDone;
        return out;
    }
    if (function != 3) {
        out.kind = ReplyOutcome::Failed;
        return out;
    }
    out.kind = ReplyOutcome::ReadValues;
    if (frame.size() <= 8)
        return out;
    const int byteCount = std::uint8_t(frame[8]);
    for (int i = 0; i < byteCount / 2 && i < kColumns; ++i) {
        const int at = 10 + 2 * i;
        if (at >= frame.size())
            break;
        out.values[i] = std::uint8_t(frame[at]);
    }
    return out;
}

} // namespace modbusdlg
