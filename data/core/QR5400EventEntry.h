#pragma once
// One 6-byte event record of the 5400 log memory (read only; no image is built):
//   0-3  seconds from the session start (unsigned 32-bit)
//   4    code
//   5    kind byte: bit 6 set (type byte 64..127), bits 0-5 the event kind
// Gives the event its user-visible text (translated) and its classification. `Event` builds an entry
// from its own type (as the kind) and code to describe a 5400 event.

#include <cstdint>

#include <QString>

#include "data/core/CommonParameterBlock.h"

class QR5400EventEntry : public CommonParameterBlock
{
public:
    static constexpr int kImageSize = 6;

    QR5400EventEntry() = default;
    QR5400EventEntry(int kind, int code) : m_kind(kind), m_code(code) {}

    // Fills seconds, kind and code from a 6-byte record; any other size is refused (nothing changed).
    bool FromBytes(const QByteArray& image) override;

    std::uint32_t GetSeconds() const { return m_seconds; }
    int GetKind() const { return m_kind; }
    int GetCode() const { return m_code; }

    QString GetText() const;
    QString GetChannelEventText() const; // kinds 0-5
    QString GetBatteryEventText() const; // kind 6
    QString GetUnitEventText() const;    // kind 7

    bool IsChannelEvent() const { return m_kind < 6; }
    bool IsType7ChannelEvent() const { return m_kind == 7 && m_code < 6; }
    // A channel event with a code 38..57, or any event whose text begins with "**".
    bool IsHidden() const;

private:
    QString UnknownText() const; // "**Event Type = %d\r\nEvent Code = %d", untranslated

    std::uint32_t m_seconds = 0;
    int m_kind = 0;
    int m_code = 0;
};
