#include "tables/NameTables.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "tables/NameTableData.h"

namespace {

// Family A for device types 4 and 6.
const SensorTable& FamilyOf46(const NameTableSet& t, int deviceType)
{
    return (deviceType == 4 || deviceType == 6) ? t.strings.familyA : t.strings.familyB;
}

// Family A for device type 4 only.
const SensorTable& FamilyOf4(const NameTableSet& t, int deviceType)
{
    return deviceType == 4 ? t.strings.familyA : t.strings.familyB;
}

QString EntryOr(const QStringList& list, int index, const char* fallback)
{
    return TranslateText(index >= 0 && index < list.size() ? list[index] : QString::fromLatin1(fallback));
}

QString EventEntry(const QStringList& list, int code, int offset)
{
    const int count = int(list.size());
    if (code < 0 || code >= count || offset > count - 1 - code)
        return TranslateText(QStringLiteral("Undefined"));
    return TranslateText(list[code + offset]);
}

// Event names and texts as last looked up on this thread, kept while the translation revision stands
// (a log parse asks for the same few codes thousands of times; each look-up takes the tables' lock
// twice and hashes the text). Codes 0 to kCachedCodes - 1 of each list and offset are kept.
enum EventList
{
    kEventNames,
    kEventTexts
};

QString CachedEventEntry(EventList list, int code, int offset)
{
    constexpr int kCachedCodes = 64;
    constexpr int kOffsets = 3; // 0, 16, 32
    constexpr std::size_t kSlots = std::size_t(2 * kOffsets * kCachedCodes);
    struct Cache
    {
        std::uint64_t revision = ~std::uint64_t(0);
        std::bitset<kSlots> filled;
        std::array<QString, kSlots> texts;
    };
    const auto lookUp = [&] {
        const auto t = CurrentNameTables();
        return EventEntry(list == kEventNames ? t->strings.eventNames : t->strings.eventTexts, code, offset);
    };
    if (code < 0 || code >= kCachedCodes || offset % 16 != 0 || offset < 0 || offset / 16 >= kOffsets)
        return lookUp();
    thread_local Cache cache;
    const std::uint64_t revision = TranslationRevision(); // before the look-up: see TranslationRevision
    if (revision != cache.revision) {
        cache.filled.reset();
        cache.revision = revision;
    }
    const std::size_t slot = std::size_t((int(list) * kOffsets + offset / 16) * kCachedCodes + code);
    if (!cache.filled.test(slot)) {
        cache.texts[slot] = lookUp();
        cache.filled.set(slot);
    }
    return cache.texts[slot];
}

} // namespace

QString GetGasName(int gasCode)
{
    return EntryOr(CurrentNameTables()->strings.gasNames, gasCode, "Unknown");
}

QString GetGasShortName(int gasCode)
{
    return EntryOr(CurrentNameTables()->strings.gasShortNames, gasCode, "???");
}

int GetGasCount()
{
    return int(CurrentNameTables()->strings.gasNames.size());
}

QString GetUnitsName(int unitsCode)
{
    return EntryOr(CurrentNameTables()->strings.unitsNames, unitsCode, "Unknown");
}

QString GetEventName(int eventCode, int deviceType)
{
    const int offset = (deviceType == 2 || deviceType == 3) ? 16 : 0;
    return CachedEventEntry(kEventNames, eventCode, offset);
}

QString GetEventText(int eventCode, int deviceType, bool variant)
{
    int offset = 0;
    if (deviceType == 2 || deviceType == 3)
        offset = 16;
    else if (deviceType == 4 && variant)
        offset = 32;
    return CachedEventEntry(kEventTexts, eventCode, offset);
}

std::uint8_t GetFamilySensorGasCode(int sensorIndex, int deviceType)
{
    const auto t = CurrentNameTables();
    const auto& codes = FamilyOf46(*t, deviceType).gasCodes;
    return sensorIndex >= 0 && std::size_t(sensorIndex) < codes.size() ? codes[std::size_t(sensorIndex)] : 20;
}

std::uint16_t GetFamilySensorFlags(int sensorIndex, int deviceType)
{
    const auto t = CurrentNameTables();
    const auto& flags = FamilyOf46(*t, deviceType).flags;
    if (flags.empty())
        return 0;
    return sensorIndex >= 0 && std::size_t(sensorIndex) < flags.size() ? flags[std::size_t(sensorIndex)]
                                                                       : flags.front();
}

int GetFamilySensorRange(int sensorIndex, int deviceType)
{
    const auto t = CurrentNameTables();
    const auto& ranges = FamilyOf4(*t, deviceType).ranges;
    return sensorIndex >= 0 && sensorIndex < ranges.size() ? LeadingNumber(ranges[sensorIndex]) : 0;
}

int GetFamilySensorParam(int sensorIndex, int deviceType)
{
    const auto t = CurrentNameTables();
    const auto& params = FamilyOf46(*t, deviceType).params;
    return sensorIndex >= 0 && sensorIndex < params.size() ? LeadingNumber(params[sensorIndex]) : 0;
}

QString GetFamilySensorText(int sensorIndex, int deviceType)
{
    const auto t = CurrentNameTables();
    const auto& texts = FamilyOf46(*t, deviceType).texts;
    if (sensorIndex < 0 || texts.isEmpty())
        return QStringLiteral(" ");
    return TranslateText(texts[std::min<qsizetype>(sensorIndex, texts.size() - 1)]);
}

int GetFamilySensorLastIndex(int deviceType)
{
    const auto t = CurrentNameTables();
    return int(FamilyOf4(*t, deviceType).texts.size()) - 1;
}
