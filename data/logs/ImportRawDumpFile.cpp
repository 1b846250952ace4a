// Session::ImportRawDumpFile: one ".log" memory-dump file of a Type A to D logger into this session.
// Runs on the user-interface thread inside the open command; the file is read whole and every field
// through a bounds-checked reader (layout in ImportRawDumpRules.h).

#include <QIODevice>

#include <boost/make_shared.hpp>

#include "data/logs/ImportRawDumpRules.h"
#include "data/model/Session.h"
#include "platform/ByteReader.h"
#include "platform/Prompt.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

using namespace RawDump;

namespace {

// One channel record (35 bytes at 70 or 205).
struct ChannelRecord
{
    std::uint8_t present = 0;
    std::uint8_t sensorIndex = 0;
    std::uint8_t unitsCode = 0;
    std::uint8_t dataType = 0;
    std::uint8_t places = 0;
    float range = 0.0f;
};

ChannelRecord ReadChannelRecord(const ByteReader& r, std::size_t at)
{
    ChannelRecord c;
    c.present = r.u8At(at + 0);
    c.sensorIndex = r.u8At(at + 1);
    c.unitsCode = r.u8At(at + 2);
    c.dataType = r.u8At(at + 3);
    c.places = r.u8At(at + 5);
    c.range = r.f32At(at + 7);
    return c;
}

bool Refuse()
{
    Prompt::current().information(TranslateText(QStringLiteral("Cannot process this version of log file")));
    return false;
}

OleDateTime PlusSeconds(const OleDateTime& t, double seconds)
{
    return t + OleDateTimeSpan::fromSeconds(seconds);
}

} // namespace

bool Session::ImportRawDumpFile(QIODevice& file)
{
    if (!file.isReadable() || !file.seek(0))
        return Refuse();
    const QByteArray bytes = file.readAll();
    const ByteReader r(bytes);
    // The fixed header runs to the first event record; a shorter file cannot be one of these.
    if (!r.has(0, kEvents))
        return Refuse();

    // 1-6: identity, times, counts and the format marker, read into locals: a refused file leaves the
    // session exactly as it was.
    const auto deviceCode = std::int16_t(r.u16At(4));
    const int family = FamilyFromDeviceCode(deviceCode);
    std::uint8_t startFields[6];
    for (std::size_t i = 0; i < 6; ++i)
        startFields[i] = r.u8At(kStart + i);
    const OleDateTime start = StartFromBytes(startFields);
    const std::int64_t rowCount = std::int32_t(r.u32At(kRowCount));
    const int eventCount = std::int16_t(r.u16At(kEventCount));
    const int interval = r.u16At(kLogInterval);
    const bool stelTwa = r.u8At(kStelTwaFlag) != 0;
    const ChannelRecord tempRecord = ReadChannelRecord(r, kTemperatureRecord);
    const bool temperature = tempRecord.present != 0;
    // The format marker; then the counts must fit the file and the places have a scale.
    if (r.u16At(0) != kFormatMarker)
        return Refuse();
    const std::uint64_t required = RequiredSize(family, eventCount, rowCount, temperature, stelTwa);
    const ChannelRecord gasRecord = ReadChannelRecord(r, kGasRecord);
    if (required == 0 || required > r.size() || gasRecord.places > 3)
        return Refuse();

    SetTypeByte(deviceCode);
    m_family = family;
    m_storedStart = start;
    m_createdTime = start;
    m_instrumentName = TextFromBytes(r.sliceAt(kInstrumentName, kInstrumentNameWidth));
    m_originalLogName.clear();
    m_storedEnd = PlusSeconds(start, double(rowCount - 1) * interval);
    m_storedEnd.setStatus(OleDateTime::Valid);

    // 7.
    m_firmwareVersion = r.u16At(2);
    m_serialNumber = r.u32At(6);
    const QString source = TextFromBytes(r.sliceAt(kSourceText, kSourceTextWidth));
    SetParentLog(source, source);

    const std::size_t rowSize = RowSize(temperature, stelTwa);
    const std::size_t rowsAt = kEvents + kEventSize * std::size_t(eventCount);
    const std::size_t rows = std::size_t(rowCount);
    const std::size_t trailerAt = rowsAt + rows * rowSize;
    // Column offsets within a row.
    const std::size_t tempColumn = 4;
    const std::size_t gasColumn = 4 + (temperature ? 4 : 0);
    const std::size_t stelColumn = gasColumn + 4;
    const std::size_t twaColumn = gasColumn + 8;
    auto column = [&](std::size_t col, auto scale) {
        auto readings = boost::make_shared<Readings>();
        readings->reserve(rows);
        for (std::size_t i = 0; i < rows; ++i)
            readings->push_back(scale(r.f32At(rowsAt + i * rowSize + col)));
        return readings;
    };

    // 8: temperature trace (its end is the one from the sample count).
    GasPtr temperatureGas;
    if (temperature) {
        const int param = GetFamilySensorParam(tempRecord.sensorIndex, family);
        temperatureGas =
            boost::make_shared<Gas>(0, tempRecord.dataType, interval,
                                    RangeWord(TemperatureRange(tempRecord.unitsCode, tempRecord.range)),
                                    tempRecord.unitsCode, param, param);
        const auto readings = column(tempColumn, [](float v) { return ScaleRounded(v, 10); });
        temperatureGas->SetData(m_storedStart, m_storedEnd, readings, rows >= 1 ? 1 : tempRecord.places,
                                family);
    }

    // 9: gas trace and the events.
    const int sensorCode = GetFamilySensorGasCode(gasRecord.sensorIndex, family);
    const int param = GetFamilySensorParam(gasRecord.sensorIndex, family);
    const std::uint16_t range = RangeWord(GasRange(gasRecord.places, gasRecord.range));
    auto gas = boost::make_shared<Gas>(sensorCode, gasRecord.dataType, interval, range, gasRecord.unitsCode,
                                       param, param);
    for (int e = 0; e < eventCount; ++e) {
        const std::size_t at = kEvents + kEventSize * std::size_t(e);
        const auto seconds = std::int32_t(r.u32At(at));
        const int type = r.u8At(at + 4);
        int code = r.u8At(at + 5);
        if (family == 1 && type != 15)
            code += 4;
        const OleDateTime time = PlusSeconds(start, seconds);
        auto event = boost::make_shared<Event>(code, type, time, family);
        if (type == 15) {
            AddLoggedEvent(event);
            if (code == 15)
                m_storedEnd = time;
        } else {
            gas->AddEvent(event);
        }
    }
    const int gasFactor = GasFactor(gasRecord.places, family);
    const int peakFactor = PeakFactor(gasRecord.places);
    const auto gasReadings = column(gasColumn, [&](float v) { return ScaleRounded(v, gasFactor); });
    if (family == 2 || family == 3)
        gas->SetHighPeakFromTimes(std::int16_t(ScaleCut(r.f32At(trailerAt), peakFactor)),
                                  std::time_t(r.u32At(trailerAt + 4)), m_storedEnd);
    gas->SetData(m_storedStart, m_storedEnd, gasReadings, gasRecord.places, family);
    m_gases.push_back(gas);

    // 10: STEL and TWA traces.
    if (stelTwa) {
        auto stel =
            boost::make_shared<Gas>(sensorCode, 4, interval, range, gasRecord.unitsCode, param, param);
        const auto stelReadings = column(stelColumn, [&](float v) { return ScaleCut(v, peakFactor); });
        if (family == 2 || family == 3)
            stel->SetHighPeakFromTimes(std::int16_t(ScaleCut(r.f32At(trailerAt + 8), peakFactor)),
                                       std::time_t(r.u32At(trailerAt + 12)), m_storedEnd);
        stel->SetData(m_storedStart, m_storedEnd, stelReadings, gasRecord.places, family);
        m_gases.push_back(stel);

        auto twa = boost::make_shared<Gas>(sensorCode, 5, interval, range, gasRecord.unitsCode, param, param);
        const auto twaReadings = column(twaColumn, [&](float v) { return ScaleCut(v, peakFactor); });
        if (family == 2 || family == 3)
            twa->SetPeakHigh(std::int16_t(ScaleCut(r.f32At(trailerAt + 16), peakFactor)), 0);
        twa->SetData(m_storedStart, m_storedEnd, twaReadings, gasRecord.places, family);
        m_gases.push_back(twa);
    }

    // 11, 12.
    if (temperatureGas)
        m_gases.push_back(temperatureGas);
    SetDumpFile(true);
    return true;
}
