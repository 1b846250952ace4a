#pragma once
// The Modbus register dialog's rules as pure functions: which of its eight register columns are on
// after a check box changes, the check boxes' captions, and the check of a reply frame the comms
// object hands to the dialog.

#include <array>
#include <optional>

#include <QByteArray>
#include <QString>

namespace modbusdlg {

inline constexpr int kColumns = 8;
using Columns = std::array<bool, kColumns>;

// Column `k` was switched to `on`: column 0 cannot be switched off; switching a column on switches on
// every column before it, switching one off switches off every column after it. The enabled columns
// always form one run from column 0.
Columns ApplyColumnCheck(Columns columns, int k, bool on);
// 1 + the index of the highest enabled column.
int ColumnCount(const Columns& columns);
// The caption of column k's check box: the register number base + k when the column is on, else
// "base +k".
QString ColumnCaption(int base, int k, bool on);

struct ReplyOutcome
{
    enum Kind
    {
        TooSmall,   // "Modbus Error - result pakcet too small"
        WriteDone,  // function 16: read the registers back
        ReadValues, // function 3: `values` fill the result texts from 0
        Failed      // any other function: "Modbus Unsuccessful"
    };
    Kind kind = Failed;
    std::array<std::optional<int>, kColumns> values{}; // the low bytes read, up to 8
};
// Registers can be read and written only while a 5300 (device type 4) is connected; otherwise the
// dialog and the service page say "Quorel 5300 unit not connected".
bool RegisterUnitConnected(bool unitConnected, int deviceType);
QString NotConnectedText();

// A reply frame in the Modbus TCP layout: function code at byte 7; a function 3 reply holds its byte
// count at byte 8 and register i's low byte at 10 + 2 i. Values past the frame's end are not read.
ReplyOutcome CheckReplyFrame(const QByteArray& frame);

} // namespace modbusdlg
