/*
 * Applies the byte-wise additive scramble to the service settings text and finds one entry in the
 * descrambled text. Descramble and Scramble walk the same key cycle. A text whose characters are
 * all below 256 therefore comes back unchanged after a scramble and descramble with the same key.
 */
#include "data/core/ServiceSettingsText.h"

#include "platform/ByteReader.h"

namespace servicesettings {
namespace {

QByteArray effectiveKey(const QByteArray& key)
{
    // An empty key is replaced here, so the modulo below never divides by zero.
    return key.isEmpty() ? QByteArray(kDefaultKey) : key;
}

} // namespace

QString Descramble(const QByteArray& stored, const QByteArray& key)
{
    const QByteArray k = effectiveKey(key);
    ByteReader reader(stored);
    QString plain;
    plain.reserve(stored.size());
    std::uint8_t b = 0;
    for (qsizetype i = 0; reader.tryU8(b); ++i) {
        // The 8-bit subtraction wraps; stored 0x05 minus key byte 0x70 gives 0x95.
        const auto plainByte = static_cast<std::uint8_t>(b - static_cast<std::uint8_t>(k[i % k.size()]));
        plain.append(QChar(char16_t(plainByte)));
    }
    return plain;
}

QByteArray Scramble(const QString& plain, const QByteArray& key)
{
    const QByteArray k = effectiveKey(key);
    QByteArray stored;
    stored.reserve(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Only the low byte of each UTF-16 unit is kept, so characters above 255 do not come back
        // unchanged.
        const auto p = static_cast<std::uint8_t>(plain[i].unicode() & 0xFF);
        stored.append(char(static_cast<std::uint8_t>(p + static_cast<std::uint8_t>(k[i % k.size()]))));
    }
    return stored;
}

QString FindValue(const QString& plain, const QString& keyName)
{
    if (keyName.isEmpty())
        return {};
    const qsizetype start = plain.indexOf(keyName);
    if (start < 0)
        return {};
    // The value runs to the first "@" after the name, or to the end of the text when none follows.
    const qsizetype end = plain.indexOf(QLatin1Char('@'), start);
    return end < 0 ? plain.mid(start) : plain.mid(start, end - start);
}

} // namespace servicesettings
