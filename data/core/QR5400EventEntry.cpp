/*
 * Decodes one 5400 log event record and turns its kind and code into display text. FromBytes fills
 * seconds, code and kind. GetText then chooses by kind among the channel table (kinds 0-5), the
 * battery texts (6) and the unit texts (7), and each falls back to the untranslated "**" text for
 * codes it does not know. IsHidden builds on that fallback: it hides every entry without a known
 * text, and also channel events with codes 38 to 57.
 */
#include "data/core/QR5400EventEntry.h"

#include <array>

#include "platform/ByteReader.h"
#include "tables/Translation.h"

namespace {

// A code and its English text, translated only when shown.
struct CodeText
{
    int code;
    const char* text;
};

// The codes that share one heading; groups are searched in array order, so a code listed twice
// would take the first group.
struct ChannelGroup
{
    const char* heading;
    std::initializer_list<CodeText> texts;
};

// Channel events (kinds 0-5): a heading and a text by code.
const std::array<ChannelGroup, 5> kChannelGroups = {{
    {"Alarm Event",
     {{0, "High Non-Latching"},
      {1, "High Latching"},
      {2, "Low Non-Latching"},
      {3, "Low Latching"},
      {4, "STEL Alarm"},
      {5, "TWA Alarm"}}},
    {"Channel State Event",
     {{32, "Bad Overflow"},
      {33, "Bad"},
      {34, "Warmup"},
      {35, "Good Overflow"},
      {36, "Good Underflow"},
      {37, "Good_OK"}}},
    {"Sensor State Event", {{39, "Bad"}, {40, "Warmup"}, {43, "Good"}}},
    {"State Change Event Reason:",
     {{44, "Overflow Latch"},
      {45, "Base Sensor"},
      {46, "Cross-ref Sensor"},
      {47, "Button pressed"},
      {48, "Warmup finished"},
      {49, "Unreadable"},
      {50, "Warmup extended"},
      {51, "Readable"},
      {52, "Channel OF"},
      {53, "O2 too low for pelistor"},
      {54, "O2 high enough for pelistor"},
      {55, "Limited by O2"},
      {56, "Instrument turned off"}}},
    {"Cal Event", {{64, "Air Null"}, {65, "N2 NULL"}, {66, "Span"}, {67, "Span 2"}, {68, "Cal Save Data"}}},
}};

// Hands an ASCII table text to TranslateText as a QString.
QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

bool QR5400EventEntry::FromBytes(const QByteArray& image)
{
    // Only an exact 6-byte record is accepted; on refusal the earlier seconds, code and kind
    // remain.
    if (image.size() != kImageSize)
        return false;
    const ByteReader r(image);
    m_seconds = r.u32At(0);    // 0-3 seconds from the session start
    m_code = r.u8At(4);        // 4 code
    m_kind = r.u8At(5) & 0x3F; // 5 kind in bits 0-5 (bit 6 marks an event record)
    return true;
}

QString QR5400EventEntry::UnknownText() const
{
    // Kind and code as plain numbers; for example, kind 9 code 3 gives "**Event Type = 9", a line
    // break, then "Event Code = 3". The leading "**" is what IsHidden tests for.
    return QStringLiteral("**Event Type = %1\r\nEvent Code = %2").arg(m_kind).arg(m_code);
}

QString QR5400EventEntry::GetChannelEventText() const
{
    // The kind within 0-5 plays no part: the code alone picks the group, so kind 2 with code 64
    // reads as Cal Event, Air Null.
    for (const ChannelGroup& group : kChannelGroups)
        for (const CodeText& entry : group.texts)
            if (entry.code == m_code)
                return T(group.heading) + QStringLiteral("\r\n") + T(entry.text);
    return UnknownText();
}

QString QR5400EventEntry::GetBatteryEventText() const
{
    if (m_code == 0)
        return T("Battery Flat");
    // Codes 1-5 show one bar fewer than the code: code 2 gives "1 Bar" and code 4 gives "3 Bars".
    if (m_code >= 1 && m_code <= 5)
        return T("Battery") + QStringLiteral(" \r\n") + QString::number(m_code - 1) + QLatin1Char(' ') +
               T(m_code == 2 ? "Bar" : "Bars");
    if (m_code == 6)
        return T("Battery") + QStringLiteral(" \r\n6 ") + T("Bars") + QStringLiteral(" (OK)");
    return UnknownText();
}

QString QR5400EventEntry::GetUnitEventText() const
{
    // Codes 0-5 name the gas option by the code itself, so code 3 gives option 3.
    if (m_code >= 0 && m_code <= 5)
        return T("Changed LEL gas\r\nto option") + QLatin1Char(' ') + QString::number(m_code);
    if (m_code == 16)
        return T("Clean Air Adjust");
    if (m_code == 17)
        return T("Peak Clear");
    return UnknownText();
}

QString QR5400EventEntry::GetText() const
{
    // Kinds 8 to 63, which the 6-bit mask allows, get the unknown text.
    if (m_kind >= 0 && m_kind <= 5)
        return GetChannelEventText();
    if (m_kind == 6)
        return GetBatteryEventText();
    if (m_kind == 7)
        return GetUnitEventText();
    return UnknownText();
}

bool QR5400EventEntry::IsHidden() const
{
    // Checked before the text, so these codes are hidden even where the table names them, such as
    // 40 Warmup or 47 Button pressed.
    if (IsChannelEvent() && m_code >= 38 && m_code <= 57)
        return true;
    return GetText().startsWith(QStringLiteral("**"));
}
