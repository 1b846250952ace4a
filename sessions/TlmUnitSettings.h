#pragma once
// The settings of a telemetry unit that the browser's "Online Parameters" offers, moved between the
// unit's "USER" and "COMMU" blocks and the online parameters dialog's fields. Pure functions.
//
// Units: the intervals are seconds in the blocks (log interval 16-bit, transmission interval 32-bit)
// and minutes/seconds, hours/minutes texts in the dialog; the three alarm levels are tenths in both
// (the dialog shows and reads them with one decimal). The band byte of "COMMU" is never touched here
// (its text form stays empty, so the block writes the byte back as read).

#include <optional>

#include <QString>

class CorvelleUserBlock;
class TlmCommsBlock;

struct OnlineParamsValues
{
    QString siteId;
    QString logMinutes;
    QString logSeconds;
    QString transmissionHours;
    QString transmissionMinutes;
    QString phone1;
    QString phone2;
    QString email; // checked by the dialog; not stored in the unit's file
    unsigned highAlarmTenths = 0;
    unsigned averageAlarmTenths = 0;
    unsigned lowAlarmTenths = 0;
};

namespace TlmUnitSettings {

// Longest site text the unit keeps, in characters.
inline constexpr int kSiteIdChars = 64;

// The dialog's values for the blocks' settings.
OnlineParamsValues FromBlocks(const CorvelleUserBlock& user, const TlmCommsBlock& comms);

// Writes the values into the blocks. Every interval text is read as its leading decimal number (none:
// 0); the site text is cut to 64 characters; each phone number is kept as its "+" and digits. A value
// that does not fit its field (log interval above 65535 s, an alarm level above 6553.5, a transmission
// interval above 2^32 - 1 s, phone numbers longer than their 28 bytes together), or a high alarm below
// the low alarm, leaves both blocks unchanged and answers the message naming it (untranslated);
// nothing when all were written.
std::optional<QString> ToBlocks(const OnlineParamsValues& values, CorvelleUserBlock& user,
                                TlmCommsBlock& comms);
// The message ToBlocks would answer for these values (the first value that does not fit, then an
// inverted alarm pair), without writing anything; the dialog asks it before it closes, so that the
// user can correct the entry.
std::optional<QString> Refusal(const OnlineParamsValues& values);

// The unit raises its high alarm at a level above its low one (the low alarm of an oxygen unit falls,
// below the high one too). A high level below the low level (tenths) is refused with a message that
// names both fields and their values (untranslated); a level of 0 is an alarm that is off and is not
// compared. Equal levels pass.
std::optional<QString> AlarmOrderRefusal(unsigned highTenths, unsigned lowTenths);

// The leading decimal number of a text (blanks before it skipped; "12abc" -> 12, "abc" -> 0); values
// past 2^63 stop growing.
qint64 LeadingNumber(const QString& text);

// Tenths as text with one decimal ("125" -> "12.5", "120" -> "12.0").
QString TenthsText(unsigned tenths);
// The leading decimal number of a text with at most one decimal taken (further decimals dropped)
// as tenths: "12.5" -> 125, "12" -> 120, " 7.25x" -> 72; nothing when the text starts with no digit.
std::optional<qint64> ParseTenths(const QString& text);

// The name the settings are sent back under: the ".cfg" extension (any case) replaced by ".fcf";
// other names get ".fcf" added.
QString PendingSettingsName(const QString& configName);

} // namespace TlmUnitSettings

class CorvelleOpInfoBlock;
class CorvelleHWConfigBlock;

namespace TlmUnitSettings {

// The unit's last GPS fix as its configuration file keeps it: latitude and longitude are the two
// little-endian doubles (degrees) of "OP_INFO" bytes 36-43 and 44-51 (the block's operating-values
// record); GPS enabled is "HW_INFO" byte 74 (hardware byte 1; 0 = no GPS).
struct UnitPosition
{
    bool gpsEnabled = false;
    double latitude = 0;
    double longitude = 0;
};
UnitPosition PositionOf(const CorvelleOpInfoBlock& opInfo, const CorvelleHWConfigBlock& hw);

// The map label: the site text, or "Quorel Tlm" when it is empty.
QString MapLabel(const QString& siteId);

} // namespace TlmUnitSettings
