// Session::ParseImageTypeA: one Type A run (reading and event words, then the closing record T0..T3)
// into a session with one gas, or two when the run also logged temperature.
#include <vector>

#include "data/logs/TypeAUnits.h"
#include "data/model/ModelTime.h"
#include "data/model/Session.h"
#include "platform/ByteReader.h"
#include "tables/NameTables.h"

namespace {

// A temperature word: 10003-16127, standing for word - 11000 (tenths of a degree).
bool IsTemperatureWord(std::uint16_t w)
{
    return w >= 10003 && w <= 16127;
}

std::uint16_t WordAt(const QByteArray& run, qsizetype at)
{
    return ByteReader(run).u16At(std::size_t(at));
}

} // namespace

bool Session::ParseImageTypeA(const QByteArray& header, const QByteArray& runBytes, QObject* /*window*/)
{
    // Header (256 bytes): 0 device code / sensor index, 1 serial (signed 32-bit), 65 name (64 bytes,
    // UTF-8), 146 temperature units (0 = C), 156 decimal places, 158 calibration year - 2007,
    // 159 month, 160 day, 162 firmware.
    const ByteReader h(header);
    const int device = h.u8At(0);
    SetSoftwareVersion(QStringLiteral("1.1.0"));
    SetTypeByte(device);
    SetFamily(1);
    SetSerialNumber(std::uint64_t(std::int64_t(std::int32_t(h.u32At(1)))));
    SetFirmwareVersion(h.u8At(162));
    SetCalibrationDate(OleDateTime(2007 + h.u8At(158), h.u8At(159), h.u8At(160), 0, 0, 0));
    SetInstrumentName(QString());
    {
        const auto field = h.sliceAt(65, 64);
        const auto nul = std::find(field.begin(), field.end(), std::uint8_t(0));
        SetInstrumentName(
            QString::fromUtf8(reinterpret_cast<const char*>(field.data()), nul - field.begin()));
    }

    QByteArray run = runBytes;
    qsizetype n = run.size();
    if (n < 8) {
        AddErrorFlags(1);
        return false;
    }
    const auto B = [&](qsizetype k) { return std::uint8_t(run.at(k)); };

    // Closing record: T0 = B[n-8..n-7], T1 = B[n-6..n-5], T2 = B[n-4..n-3], T3 = B[n-2..n-1].
    const int interval = B(n - 8) * 256 + ((WordAt(run, n - 6) >> 6) & 0xFF);
    SetLogInterval(interval);
    OleDateTime end((B(n - 7) & 0x7F) + 2007, B(n - 4) & 0x0F, B(n - 2) & 0x1F,
                    (B(n - 3) & 1) * 16 + (B(n - 4) >> 4), (B(n - 3) >> 1) & 0x3F, B(n - 6) & 0x3F);
    if (!end.isValid()) {
        end = OleDateTime(2000, 12, 31, 23, 59, 59);
        AddErrorFlags(8);
    }
    if (B(n - 1) < 0x80 || B(n - 3) < 0x80 || B(n - 5) < 0x80 || B(n - 7) < 0x80) {
        AddErrorFlags(1);
        return false;
    }

    // Temperature test on the word 14 bytes from the end (12 or 10 in shorter runs).
    qsizetype probe = -1;
    if (n >= 14)
        probe = n - 14;
    else if (n >= 12)
        probe = n - 12;
    else if (n >= 10)
        probe = n - 10;
    const bool temperature = probe >= 0 && IsTemperatureWord(WordAt(run, probe));

    // First gas, from the sensor tables (device type 1).
    const std::uint16_t flags = GetFamilySensorFlags(device, 1);
    const bool celsius = h.u8At(146) == 0;
    const int units = TypeAUnits::UnitsCode(flags, celsius);
    const int param = GetFamilySensorParam(device, 1);
    m_gases.push_back(GasPtr(new Gas(GetFamilySensorGasCode(device, 1), 0, interval,
                                     std::uint16_t(GetFamilySensorRange(device, 1)), units, param, param)));
    if (temperature)
        m_gases.push_back(GasPtr(new Gas(0, 0, interval, celsius ? 50 : 140, celsius ? 5 : 6, 0, 0)));
    const GasPtr first = m_gases.front();

    // Events, from the end of the data back: the time of the first sample after the event word (the
    // data words after it, event words not counted). The event words are then taken out.
    std::vector<qsizetype> eventWords; // positions, from the end back
    for (qsizetype i = n - 8; i >= 0; i -= 2) {
        if (B(i + 1) != 0x3F)
            continue;
        const qsizetype words = (n - 2 * qsizetype(eventWords.size()) - 8 - (i + 2)) / 2;
        const long long samples = temperature ? words / 2 : words;
        const OleDateTime time = end - ModelTime::SecondsSpan(std::max(samples - 1, 0LL) * interval);
        const int kind = B(i);
        if (kind == 1 || kind == 2)
            first->AddEvent(EventPtr(new Event(kind == 1 ? 8 : 9, 1, time, 1)));
        eventWords.push_back(i);
    }
    if (!eventWords.empty()) {
        QByteArray kept;
        kept.reserve(n - 2 * qsizetype(eventWords.size()));
        qsizetype from = 0;
        for (auto at = eventWords.rbegin(); at != eventWords.rend(); ++at) {
            kept.append(run.constData() + from, *at - from);
            from = *at + 2;
        }
        kept.append(run.constData() + from, n - from);
        run = kept;
    }
    n = run.size();

    qsizetype i = 0;
    if (temperature) {
        // The data end with a temperature word, and start with a gas word followed by one.
        while (n > 10 && !IsTemperatureWord(WordAt(run, n - 10))) {
            run.remove(n - 10, 2);
            n = run.size();
        }
        while (true) {
            if (i + 4 > n) {
                AddErrorFlags(0x40);
                return false;
            }
            if (IsTemperatureWord(WordAt(run, i + 2)))
                break;
            i += 2;
        }
    }

    ReadingsPtr gasReadings(new Readings);
    ReadingsPtr temperatureReadings(new Readings);
    for (; i < n - 8; i += temperature ? 4 : 2) {
        std::uint16_t w = WordAt(run, i);
        if (w >= 0x4000)
            w |= 0x8000; // a 15-bit negative value
        gasReadings->push_back(w);
        if (temperature)
            temperatureReadings->push_back(std::uint16_t(int(WordAt(run, i + 2)) - 11000));
    }

    const long long samples = temperature ? n / 4 - 2 : n / 2 - 4;
    const OleDateTime start = end - ModelTime::SecondsSpan((samples - 1) * interval);
    SetStartTime(start);
    SetEndTime(end);
    first->SetData(start, end, gasReadings, h.u8At(156), 1);
    if (temperature)
        m_gases[1]->SetData(start, end, temperatureReadings, 0, 1);
    return first->GetReadingCount() >= 3;
}
