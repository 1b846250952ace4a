// Session::ParseImage5300: one 5300 run of 16-bit words (data rows and event records, the closing
// record, the time record) into a session. The run is read from its end.
#include "data/model/ModelTime.h"
#include "data/model/Session.h"
#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "tables/NameTables.h"

namespace {

bool IsClosingWord(std::uint16_t w) // top bits 100
{
    return (w & 0xE000) == 0x8000;
}

bool IsTaggedWord(std::uint16_t w) // top bits 010
{
    return (w & 0xE000) == 0x4000;
}

// Hour, day and second, minute, month and year - 2000 from four words (the time-record layout).
OleDateTime DecodeRecordTime(const std::vector<std::uint16_t>& w, std::size_t at)
{
    const int hour = (w[at] >> 8) & 0x1F;
    const int day = (w[at + 1] >> 8) & 0x1F;
    const int second = w[at + 1] & 0x3F;
    const int minute = w[at + 2] & 0x3F;
    const int month = (w[at + 3] >> 8) & 0x0F;
    const int year = 2000 + (w[at + 3] & 0x3F);
    return OleDateTime(year, month, day, hour, minute, second);
}

// A channel's name text from its three label codes: a code of 0 pads the name and adds nothing, a
// printable character code (the unit stores "CO", "O2" as letters and digits) is that character, and
// any other code is the units text (127 "PPM", 133 "2", ...). Read as decimal numbers, the letters
// made names such as "67790" in place of "CO".
QString NameOfLabelCodes(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    QString name;
    for (const std::uint8_t code : {a, b, c}) {
        if (code == 0)
            continue;
        if (code >= 0x20 && code < 0x7F)
            name += QLatin1Char(char(code));
        else
            name += Session::Get5300UnitsText(code);
    }
    return name;
}

} // namespace

bool Session::ParseImage5300(const QByteArray& header, const std::vector<std::uint16_t>& w,
                             QObject* /*window*/)
{
    // Work buffer (1248 bytes): 0 device code, 3 serial, 14 firmware, 71 name (64 bytes, ANSI),
    // 768 + 32c / 769 + 32c sensor index / code, 780..782 calibration day, month, year - 2000,
    // 1004 + 32c range, 1011 + 32c units and places, 1014 + 32c three units codes,
    // 1218.. clock (BCD): seconds, minutes, hours, day, -, month, year - 2000.
    const ByteReader H(header);
    SetSoftwareVersion(QStringLiteral("1.1.0"));
    SetSerialNumber(H.u16At(3));
    const std::uint16_t firmware = H.u16At(14);
    SetFirmwareVersion(firmware);
    SetInstrumentName(CodePage::fieldToString(H.sliceAt(71, 64), CodePage::kAnsi));
    SetFamily(4);
    SetCalibrationDate(OleDateTime(2000 + H.u8At(782), H.u8At(781), H.u8At(780), 0, 0, 0));
    SetTypeByte(H.u8At(0));

    const long long N = (long long)w.size();
    auto fail = [&](std::uint32_t flag) {
        AddErrorFlags(flag);
        return false;
    };
    if (N <= 30)
        return fail(1);

    // Closing record: four closing words in a row near a closing word probed every 13 words.
    long long P = -1;
    for (long long l = N - 30; l > 0 && P < 0; l -= 13) {
        if (!IsClosingWord(w[std::size_t(l)]))
            continue;
        for (long long i = l - 3; i <= l + 3; ++i) {
            if (i < 0 || i >= N - 4)
                continue;
            if (IsClosingWord(w[std::size_t(i)]) && IsClosingWord(w[std::size_t(i + 1)]) &&
                IsClosingWord(w[std::size_t(i + 2)]) && IsClosingWord(w[std::size_t(i + 3)])) {
                P = i;
                break;
            }
        }
    }
    if (P < 0 || P > N - 30)
        return fail(1);
    const auto W = [&](long long at) { return w[std::size_t(at)]; };
    const long long C = (long long)W(P + 5) * 65536 + W(P + 4);
    if (C > N)
        return fail(1);
    if (C < 3)
        return fail(0x10);
    const int interval = W(P + 8);
    SetLogInterval(interval);

    OleDateTime end = DecodeRecordTime(w, std::size_t(N - 4));
    if (!end.isValid()) {
        end = OleDateTime(2000, 12, 31, 23, 59, 59);
        AddErrorFlags(4);
    }
    OleDateTime lastSample = DecodeRecordTime(w, std::size_t(P));
    if (!lastSample.isValid()) {
        lastSample = OleDateTime(2000, 12, 31, 23, 59, 59);
        AddErrorFlags(8);
    }

    // Gases, channel by channel, with their peak and alarm records.
    const std::uint16_t mask = W(P + 9);
    int M = 0;
    for (int c = 0; c < 16; ++c)
        M += (mask >> c) & 1;
    std::vector<int> channels;
    int q = 0;
    for (int c = 0; c <= 6; ++c) {
        if (!((mask >> c) & 1))
            continue;
        const long long r = P + 13 + 7 * q;
        const long long s = P + 13 + 7LL * M + 6 * q;
        ++q;
        if (r >= N - 6 || s >= N - 5)
            continue;
        int dataType = ((W(P + 10) >> c) & 1) + 2 * ((W(P + 11) >> c) & 1);
        if (firmware < 45 && (dataType == 2 || dataType == 3))
            dataType = 5 - dataType; // older firmware wrote peak low and average the other way round
        const std::size_t ch = 32 * std::size_t(c);
        const int sensor = H.u8At(769 + ch);
        const std::uint16_t range = H.u16At(1004 + ch);
        const int units = (H.u8At(1011 + ch) >> 2) & 0x0F;
        const int param = GetFamilySensorParam(H.u8At(768 + ch), 4);
        const QString name = NameOfLabelCodes(H.u8At(1014 + ch), H.u8At(1015 + ch), H.u8At(1016 + ch));
        const std::uint32_t peakSeconds = std::uint32_t(W(r + 2)) << 16 | W(r + 1);
        const std::uint32_t stelSeconds = std::uint32_t(W(r + 5)) << 16 | W(r + 4);

        GasPtr gas(new Gas(sensor, dataType, interval, range, units, param, param));
        gas->SetGasName(name);
        gas->SetPeakHigh(std::int16_t(W(r)), peakSeconds);
        gas->SetPeakLow(std::int16_t(std::uint16_t(W(r + 3) - 0xA000)), stelSeconds);
        gas->SetAlarmLevels(W(s), W(s + 1), W(s + 2), W(s + 3));
        m_gases.push_back(gas);
        AddSampleBuffer(std::size_t(C));
        channels.push_back(c);
        if ((W(P + 12) >> c) & 1) {
            GasPtr stel(new Gas(sensor, 4, interval, range, units, param, param));
            stel->SetGasName(name);
            stel->SetPeakHigh(std::int16_t(std::uint16_t(W(r + 3) - 0xA000)), stelSeconds);
            stel->SetAlarmLevels(0, std::uint16_t(W(s + 4) - 0xA000), 0, 0);
            GasPtr twa(new Gas(sensor, 5, interval, range, units, param, param));
            twa->SetGasName(name);
            twa->SetPeakHigh(std::int16_t(std::uint16_t(W(r + 6) + 0x38F0)), 0);
            twa->SetAlarmLevels(0, std::uint16_t(W(s + 5) + 0x38F0), 0, 0);
            for (const GasPtr& extra : {stel, twa}) {
                m_gases.push_back(extra);
                AddSampleBuffer(std::size_t(C));
                channels.push_back(c);
            }
        }
    }

    // The data: before the closing record, without trailing filler and event records.
    std::vector<std::uint16_t> data(w.begin(), w.begin() + P);
    while (!data.empty() && data.back() == 0x3F00)
        data.pop_back();
    long long i = (long long)data.size() - 1;
    while (i > 2 && IsTaggedWord(data[std::size_t(i)])) {
        Add5300Event(data, int(i));
        i -= 4;
    }
    const long long g = (long long)m_gases.size();
    if (i < g - 1)
        return fail(0x10);
    if (g == 0)
        return true;

    // The newest row, realigned by up to g words when it does not decode.
    long long rowStart = i - g + 1;
    if (!Store5300Samples(data, int(rowStart), 0)) {
        AddErrorFlags(0x20);
        bool found = false;
        for (long long shift = 1; shift <= g && rowStart - shift >= 0; ++shift) {
            if (Store5300Samples(data, int(rowStart - shift), 0)) {
                rowStart -= shift;
                found = true;
                break;
            }
        }
        if (!found)
            return fail(0x40);
    }
    i = rowStart - 1;

    // Older rows, back to the start of the data or the closing record's sample count.
    long long k = 1;
    while (k < C && i >= 0) {
        const std::uint16_t word = data[std::size_t(i)];
        if (IsTaggedWord(word)) {
            Add5300Event(data, int(i));
            i -= 4;
        } else if (word >= 0x3F00 && word <= 0x3FFF) {
            i -= 1;
        } else if (IsClosingWord(word)) {
            return fail(0x100);
        } else {
            const long long start = i - g + 1;
            if (start < 0 || !Store5300Samples(data, int(start), int(k)))
                break;
            ++k;
            i = start - 1;
        }
    }

    const OleDateTime start = lastSample - ModelTime::SecondsSpan((k - 1) * interval);
    for (long long j = 0; j < g; ++j) {
        const SampleBufferPtr buffer = GetSampleBuffer(int(j));
        ReadingsPtr readings(new Readings(buffer->lastWords(std::size_t(k))));
        const int places = H.u8At(1011 + 32 * std::size_t(channels[std::size_t(j)])) >> 6;
        m_gases[std::size_t(j)]->SetData(start, end, readings, places, 4);
    }
    ClearSampleBuffers();

    // Events: system events stay with the session; the others go to the gases of their channel.
    HandOutChannelEvents(channels);

    SetCreatedTime(OleDateTime(2000 + DecodeBcd(H.u8At(1224)), DecodeBcd(H.u8At(1223) & 0x1F),
                               DecodeBcd(H.u8At(1221) & 0x3F), DecodeBcd(H.u8At(1220) & 0x3F),
                               DecodeBcd(H.u8At(1219) & 0x7F), DecodeBcd(H.u8At(1218) & 0x7F)));
    SetStartTime(start);
    SetEndTime(end);
    return true;
}
