// Session::ParseImageTypeBCD: one Type B-D run (data words and event records, the time record, one
// peak record per logged gas channel and the nine-word closing record) into a session.
#include <bit>
#include <cstdio>
#include <span>

#include "data/core/TypeDMfgDateEncMethod.h"
#include "data/model/ModelTime.h"
#include "data/model/Session.h"
#include "platform/ByteReader.h"
#include "tables/NameTables.h"

namespace {

constexpr int kChannelZero = 12; // the channel noted for the temperature / battery trace

struct DateFields
{
    int day = 0, second = 0, minute = 0, month = 0, hour = 0;
};

// Day, year code and second, minute and month, hour in six bytes from `at` (year code at at + 1).
DateFields DecodeDate(const ByteReader& r, std::size_t at)
{
    DateFields d;
    d.day = r.u8At(at) & 0x1F;
    d.second = (r.u8At(at + 2) & 0x3F) * 2 + (r.u8At(at + 1) >> 7);
    d.minute = r.u8At(at + 3) & 0x3F;
    d.month = (r.u8At(at + 4) & 0x03) * 4 + (r.u8At(at + 3) >> 6);
    d.hour = r.u8At(at + 5) & 0x1F;
    return d;
}

bool InRange(std::uint8_t b, int low, int high)
{
    return b >= low && b <= high;
}

// A data word of a trace, checked and converted; false when the word is not valid for it.
bool DecodeWord(std::uint16_t w, bool channelZero, int dataType, std::uint16_t& value)
{
    if (channelZero) {
        if (w < 10003 || w > 16127)
            return false;
        value = std::uint16_t(int(w) - 11000);
        return true;
    }
    if (dataType == 4) {
        if (w < 0xA000 || w > 0xC710)
            return false;
        value = std::uint16_t(w - 0xA000);
        return true;
    }
    if (dataType == 5) {
        if (w < 0xC711 || w > 0xEE21)
            return false;
        value = std::uint16_t(w - 0xC711);
        return true;
    }
    if (w <= 9999) {
        value = w;
        return true;
    }
    if (w >= 22768 && w <= 32767) {
        value = std::uint16_t(int(w) - 32768);
        return true;
    }
    return false;
}

} // namespace

bool Session::ParseImageTypeBCD(const QByteArray& header, const QByteArray& runBytes, QObject* /*window*/)
{
    using kestrane::utils::devices::TypeDMfgDateEncMethod;
    // Header (4096 bytes): 0 device code, 1 firmware, 2 Type D serial prefix, 3 manufacture date,
    // 4 running serial, 24..26 calibration day, month, year - 1999, 42 name (64 bytes, UTF-8),
    // 147 Type D channel table (5 x 16-bit), 200 + 100c channel blocks, 300 model code,
    // 302 decimal places (bits 6-7); each channel block: 8/10 alarm levels, 12 STEL level, 15 TWA level.
    const ByteReader H(header);
    const int device = H.u8At(0);
    const int model = H.u8At(300);
    SetSoftwareVersion(QStringLiteral("1.1.0"));
    SetCalibrationDate(OleDateTime(1999 + H.u8At(26), H.u8At(25), H.u8At(24), 0, 0, 0));
    SetTypeByte(device);
    SetFamily(model == 25 || device == 135 || device == 137 ? 3 : 2);
    SetUnitInfoFlag(device < 129 || (device >= 132 && device <= 134) ? 1 : 0);
    SetFirmwareVersion(H.u8At(1));
    {
        const auto field = H.sliceAt(42, 64);
        const auto nul = std::find(field.begin(), field.end(), std::uint8_t(0));
        SetInstrumentName(
            QString::fromUtf8(reinterpret_cast<const char*>(field.data()), nul - field.begin()));
    }
    if (device == 133)
        for (int k = 0; k < kHeaderWordCount; ++k)
            SetHeaderWord(k, H.u16At(147 + 2 * std::size_t(k)));

    // Serial number: prefix, month, year digit, running number as "%d%02d%01d%03d", read as a number.
    int prefix = model;
    int month = 0;
    int yearDigit = 0;
    const std::uint8_t typeDPrefix = H.u8At(2);
    if (device == 133) {
        if (typeDPrefix >= 0x33 && typeDPrefix <= 0x36)
            prefix = typeDPrefix;
        const auto date = TypeDMfgDateEncMethod().Decode(H.u8At(3));
        month = date.month;
        yearDigit = date.year < 2000 ? 9 : date.year - 2000;
    } else {
        month = H.u8At(3) & 0x0F;
        const int high = H.u8At(3) >> 4;
        yearDigit = high == 0 ? 9 : high - 1;
    }
    char serial[64];
    std::snprintf(serial, sizeof serial, "%d%02d%01d%03d", prefix, month, yearDigit, int(H.u16At(4)));
    SetSerialNumber(QByteArray(serial).toULongLong());

    QByteArray run = runBytes;
    const qsizetype n = run.size();
    auto unreadable = [&] {
        AddErrorFlags(1);
        return false;
    };
    if (n < 18)
        return unreadable();
    const ByteReader R(run);
    const auto B = [&](qsizetype k) { return R.u8At(std::size_t(k)); };
    // Closing record W0..W8 at n-18 .. n-2: every high byte a marker.
    for (qsizetype k = n - 17; k <= n - 1; k += 2)
        if (!InRange(B(k), 0x80, 0x9F))
            return unreadable();
    const int interval = B(n - 8) * 256 + B(n - 10);
    SetLogInterval(interval);
    const std::uint16_t mask = R.u16At(std::size_t(n - 6)) & 0x0FFF;
    const std::uint16_t typeBit0 = R.u16At(std::size_t(n - 4));
    const std::uint16_t typeBit1 = R.u16At(std::size_t(n - 2));
    const bool channelZero = mask & 1;
    const int gasChannels = std::popcount(mask) - (channelZero ? 1 : 0);
    auto stelTwa = [&](int c) { return c <= 5 ? (B(n - 9) >> (c - 1)) & 1 : (B(n - 7) >> (c - 6)) & 1; };

    // Time record right before the peak records.
    const qsizetype p = n - 18 - 14 * qsizetype(gasChannels);
    if (p - 8 < 0)
        return unreadable();
    if (B(p - 8) != 0xFF || !InRange(B(p - 7), 0x40, 0x5F) || !InRange(B(p - 5), 0x40, 0x5F) ||
        !InRange(B(p - 3), 0x40, 0x5F) || !InRange(B(p - 1), 0x40, 0x5F))
        return unreadable();

    // Gas traces with their peaks, channel by channel.
    std::vector<int> channels;
    const int param = GetFamilySensorParam(device, 2);
    std::size_t record = std::size_t(p);
    for (int c = 1; c <= 11; ++c) {
        if (!(mask & (1 << c)))
            continue;
        const std::size_t block = 200 + 100 * std::size_t(c);
        const int sensor = H.u8At(block + 1) >> 3;
        const int dataType = ((typeBit0 >> c) & 1) + 2 * ((typeBit1 >> c) & 1);
        const std::uint16_t range = H.u16At(block + 6);
        const int units = (H.u8At(block + 2) >> 2) & 0x0F;
        GasPtr gas(new Gas(sensor, dataType, interval, range, units, param, param));
        gas->SetPeakHigh(std::int16_t(R.u16At(record)), R.u32At(record + 2));
        m_gases.push_back(gas);
        channels.push_back(c);
        if (stelTwa(c)) {
            const std::uint32_t stelSeconds = R.u32At(record + 8);
            GasPtr stel(new Gas(sensor, 4, interval, range, units, param, param));
            stel->SetPeakHigh(std::int16_t(std::uint16_t(R.u16At(record + 6) - 0xA000)), stelSeconds);
            GasPtr twa(new Gas(sensor, 5, interval, range, units, param, param));
            twa->SetPeakHigh(std::int16_t(std::uint16_t(R.u16At(record + 12) - 0xC711)), stelSeconds);
            m_gases.push_back(stel);
            channels.push_back(c);
            m_gases.push_back(twa);
            channels.push_back(c);
        }
        record += 14;
    }
    if (m_gases.empty())
        return unreadable();

    if (channelZero) {
        const int units0 = (H.u8At(202) >> 2) & 0x0F;
        int units = units0;
        int range = 0;
        if (model == 25 || device == 135) { // Type C: the battery
            if (units0 == 5) {
                units = 7;
                range = 700;
            } else {
                range = 1260;
            }
        } else {
            range = units0 == 5 ? 500 : 1180;
        }
        m_gases.push_back(GasPtr(new Gas(0, 0, interval, std::uint16_t(range), units, 0, 0)));
        channels.push_back(kChannelZero);
    }

    // The run's end (time record) and the last sample's time (closing record).
    const std::span<const std::uint8_t> bytes = R.bytes();
    SetYearFromCode(bytes, std::size_t(p - 6));
    DateFields t = DecodeDate(R, std::size_t(p - 7));
    bool movedLeapDay = false;
    if (t.month == 2 && t.day == 29 && GetWorkingYear() % 4 != 0) {
        t.month = 3;
        t.day = 1;
        movedLeapDay = true;
    }
    OleDateTime end(GetWorkingYear(), t.month, t.day, t.hour, t.minute, t.second);
    if (!end.isValid()) {
        end = OleDateTime(2000, 12, 31, 23, 59, 59);
        AddErrorFlags(4);
    }
    SetYearFromCode(bytes, std::size_t(n - 16));
    DateFields l = DecodeDate(R, std::size_t(n - 17));
    if (movedLeapDay) {
        l.month = 3;
        l.day = 1;
    }
    OleDateTime lastSample(GetWorkingYear(), l.month, l.day, l.hour, l.minute, l.second);
    if (!lastSample.isValid()) {
        lastSample = OleDateTime(2000, 12, 31, 23, 59, 59);
        AddErrorFlags(8);
    }

    // The data, with the event records taken out: an 8-byte record starts at every word whose high
    // byte is 0x40-0x5F, from the data's start on; the walk goes on after each record.
    run.truncate(p - 8);
    {
        const ByteReader events(run);
        const std::span<const std::uint8_t> eventBytes = events.bytes();
        QByteArray kept;
        qsizetype from = 0; // the first byte not yet kept
        for (qsizetype at = 0; at + 8 <= run.size();) {
            if (InRange(eventBytes[std::size_t(at + 1)], 0x40, 0x5F)) {
                AddTypeBCDEvent(eventBytes, std::size_t(at));
                kept.append(run.constData() + from, at - from);
                at += 8;
                from = at;
            } else {
                at += 2;
            }
        }
        if (from > 0) {
            kept.append(run.constData() + from, run.size() - from);
            run = kept;
        }
    }

    const qsizetype g = qsizetype(m_gases.size());
    auto word = [&](qsizetype at) { return ByteReader(run).u16At(std::size_t(at)); };
    while (run.size() >= 2 * g) {
        const std::uint16_t w = word(0);
        const bool drop =
            channelZero ? !(w >= 10003 && w <= 16127) : ((w >= 10000 && w <= 22767) || w >= 32768);
        if (!drop)
            break;
        run.remove(0, 2);
    }
    auto undecodable = [&] {
        AddErrorFlags(0x80);
        return false;
    };
    if (run.size() < 2 * g)
        return undecodable();

    // Samples: channel 0's word first, then one word per gas trace in list order.
    const qsizetype samples = run.size() / (2 * g);
    std::vector<ReadingsPtr> readings;
    for (qsizetype j = 0; j < g; ++j) {
        readings.push_back(ReadingsPtr(new Readings));
        readings.back()->reserve(std::size_t(samples));
    }
    // Word k of a sample: its trace (k = 0 is channel 0's, the last gas, when it was logged), whether
    // that is channel 0 and the trace's data type.
    struct Slot
    {
        Readings* readings;
        bool channelZero;
        int dataType;
    };
    std::vector<Slot> order;
    for (qsizetype k = 0; k < g; ++k) {
        const std::size_t j = std::size_t(channelZero ? (k == 0 ? g - 1 : k - 1) : k);
        order.push_back({readings[j].get(), channels[j] == kChannelZero, m_gases[j]->GetDataType()});
    }
    const ByteReader data(run);
    const std::uint8_t* at = data.bytes().data();
    for (qsizetype s = 0; s < samples; ++s) {
        for (const Slot& slot : order) {
            std::uint16_t value = 0;
            if (!DecodeWord(std::uint16_t(at[0] | at[1] << 8), slot.channelZero, slot.dataType, value))
                return undecodable();
            slot.readings->push_back(value);
            at += 2;
        }
    }

    const OleDateTime start = lastSample - ModelTime::SecondsSpan((samples - 1) * interval);
    const bool noPlaces = device == 133 && (typeDPrefix == 0x35 || typeDPrefix == 0x36);
    for (qsizetype j = 0; j < g; ++j) {
        int places = 0;
        if (channels[std::size_t(j)] == kChannelZero)
            places = GetFamily() == 3 ? 2 : 1;
        else
            places = noPlaces ? 0 : H.u8At(302) >> 6;
        m_gases[std::size_t(j)]->SetData(start, end, readings[std::size_t(j)], places, GetFamily());
    }
    if (m_gases.back()->GetReadingCount() < 3)
        return false;

    // Events: system events stay with the session; the others go to the gases of their channel.
    HandOutChannelEvents(channels);

    // Alarm levels, each trace from its own channel's record (offsets from 200 + 100 x channel: 8 high,
    // 10 low, 12 STEL, 15 TWA; channel 1's are bytes 308, 310, 312 and 315). A multi-gas unit keeps
    // its own levels for each gas.
    for (qsizetype j = 0; j < g; ++j) {
        Gas& gas = *m_gases[std::size_t(j)];
        const int c = channels[std::size_t(j)];
        if (c == kChannelZero) {
            gas.SetAlarmLevels(0, 0, 0, 0);
            continue;
        }
        const std::size_t block = 200 + 100 * std::size_t(c);
        if (gas.GetDataType() == 4)
            gas.SetAlarmLevels(0, H.u16At(block + 12), 0, 0);
        else if (gas.GetDataType() == 5)
            gas.SetAlarmLevels(0, H.u16At(block + 15), 0, 0);
        else
            gas.SetAlarmLevels(H.u16At(block + 8), H.u16At(block + 10), 0, 0);
    }

    SetStartTime(start);
    SetEndTime(end);
    SetCreatedTime(OleDateTime::currentTime());
    return true;
}
