/*
 * Turns a unit's raw parameter bytes into production test report text for the 5300 and for Type A
 * to D units. Each builder checks a minimum image size, wraps the bytes in Image for fixed-offset
 * byte, little-endian and bit reads, and starts with CommonStart. It then appends lines ending in
 * CR LF and sections ending in CR LF CR LF through local lambdas. Both Type A forms share
 * TypeABody and differ only in their offset table and fit-date fallback. The Type B-D report takes
 * its serial from TypeDSerialText.
 */
#include "service/production/TestReportText.h"

#include "data/core/TypeDMfgDateEncMethod.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

namespace testreport {
namespace {

// Ends one report line; kBreak ends a section by adding an empty line after it.
const QString kLine = QStringLiteral("\r\n");
const QString kBreak = QStringLiteral("\r\n\r\n");

// Read-only view over an image held by reference, so the QByteArray must outlive it. Reads carry
// no range check, so each builder checks a minimum size that covers its highest offset.
class Image
{
public:
    explicit Image(const QByteArray& bytes) : m_bytes(bytes) {}
    // The cast to uint8_t makes bytes 128-255 come out as 128-255 rather than negative char
    // values.
    int b(int n) const { return std::uint8_t(m_bytes[n]); }
    // Little-endian: bytes 0x34, 0x12 give 0x34 + 256 * 0x12 = 4660.
    int u16(int n) const { return b(n) + 256 * b(n + 1); }
    // Adds a third, most significant byte: bytes 1, 0, 2 give 1 + 65536 * 2 = 131073.
    int u24(int n) const { return u16(n) + 65536 * b(n + 2); }
    // As printf's "%d" shows an unsigned 32-bit value.
    qint32 u32(int n) const { return qint32(quint32(u16(n)) + 65536u * quint32(u16(n + 2))); }
    // Bit k counts from the least significant bit: bit(64, 6) is true when byte 64 is 0x40.
    bool bit(int n, int k) const { return (b(n) >> k) & 1; }
    // The bytes as characters, one each; a zero byte adds nothing.
    QString chars(int first, int count) const
    {
        QString out;
        for (int i = first; i < first + count; ++i) {
            // Skipping zero bytes lets a zero-padded name shrink to its characters; each other
            // byte becomes the character with that code.
            if (b(i) != 0)
                out += QChar(b(i));
        }
        return out;
    }
    QString site(int offset) const
    {
        // Takes up to 64 bytes (fewer if the image ends first) and decodes them as UTF-8 up to the
        // first zero byte.
        const QByteArray field = m_bytes.mid(offset, 64);
        const qsizetype zero = field.indexOf('\0');
        return QString::fromUtf8(zero < 0 ? field : field.left(zero));
    }
    QString date(int n) const
    {
        // Prints three bytes in stored order, adding 2000 to the third: 5, 3, 21 gives "5 / 3 /
        // 2021".
        return QStringLiteral("%1 / %2 / %3").arg(b(n)).arg(b(n + 1)).arg(b(n + 2) + 2000);
    }

private:
    const QByteArray& m_bytes;
};

QString TrueFalse(bool v)
{
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Each label already ends in its tabs, so the value is appended directly.
QString OnOff(const QString& label, bool on)
{
    return label + (on ? QStringLiteral("On") : QStringLiteral("Off"));
}

// printf's "%1.*f" with the locale's decimal point and no grouping.
QString Fixed(double value, int precision, const QLocale& locale)
{
    // asprintf always writes '.', so the locale's point is swapped in afterwards: 12.5 with a ','
    // locale gives "12,5".
    QString text = QString::asprintf("%1.*f", precision, value);
    const QString point = locale.decimalPoint();
    if (!point.isEmpty() && point != QStringLiteral("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString Unknown(int value)
{
    return QStringLiteral("Unknown / Incorrect parameter.  Actual value = %1 (decimal)").arg(value);
}

QString GasName(int sensorIndex, int deviceType)
{
    // Type A callers pass device type 1 and the Type B-D report passes 2, with the sensor index in
    // the first argument.
    return GetGasShortName(GetFamilySensorGasCode(sensorIndex, deviceType));
}

// printf's "%02d" of a possibly negative value: "-1" stays "-1".
QString Pad(int value, int width)
{
    // The width counts a minus sign: 7 gives "07", -1 gives "-1", 123 gives "123".
    return QString::asprintf("%0*d", width, value);
}

QString ModelName(const Image& m)
{
    // Chosen by the family code at offset 0. Code 131 also depends on the sensor index at 300: 25
    // gives "Methanometer", anything else "Quorel Monitor SS". Unlisted codes print the Unknown
    // text with the value.
    switch (m.b(0)) {
    case 128:
        return TranslateText(QStringLiteral("Quorel Logger"));
    case 129:
        return TranslateText(QStringLiteral("Quorel Detector"));
    case 130:
        return TranslateText(QStringLiteral("Quorel Monitor"));
    case 131:
        return TranslateText(m.b(300) == 25 ? QStringLiteral("Methanometer")
                                            : QStringLiteral("Quorel Monitor SS"));
    case 132:
        return TranslateText(QStringLiteral("Environmental Unit"));
    case 133:
        return TranslateText(QStringLiteral("Quorel Low Range"));
    case 135:
        return TranslateText(QStringLiteral("Methanometer"));
    case 137:
        return TranslateText(QStringLiteral("Gas Monitor"));
    default:
        return TranslateText(Unknown(m.b(0)));
    }
}

// Lines 1 to 37 of the two Type A reports, read at the offsets of `at`.
struct TypeAOffsets
{
    // Each field is the byte offset where that report value is read in one image layout.
    int firmware, upgrade, menu, adcRef, battery, tempUnits, powerSave, keyLock, backlight, autoStart,
        negSuppress, range, site, interval, stopFull, logTemp, onTime, logTime, decimals, filter, biased,
        sensorPower, ppmHours, fitDate, calibration, null, span;
};

// Initialised positionally, so the values must follow the field order above. Firmware, for
// example, is read at 1 in this layout and at 162 in the older one.
constexpr TypeAOffsets kTypeA{1,  42, 38, 2,  3,  4,  5,  6,  7,  8,  9,  39, 43, 10,
                              41, 12, 13, 16, 19, 20, 21, 22, 23, 27, 30, 32, 34};
constexpr TypeAOffsets kOldTypeA{162, 226, 151, 187, 143, 146, 186, 157, 147, 211, 207, 205, 65, 9,
                                 14,  145, 216, 219, 156, 153, 155, 210, 212, 222, 15,  129, 131};

// Writes everything from Firmware Version to Span Value for both Type A forms. oldForm changes
// only the invalid fit-date text and whether Span Value ends a section.
void TypeABody(QString& t, const Image& m, const TypeAOffsets& at, bool typeAConnected, bool oldForm,
               const QLocale& locale)
{
    const auto line = [&t](const QString& text) { t += text + kLine; };
    const auto section = [&t](const QString& text) { t += text + kBreak; };
    line(QStringLiteral("Firmware Version:\t\t\t%1").arg(m.b(at.firmware)));
    line(QStringLiteral("Upgrade Version:\t\t\t%1").arg(m.b(at.upgrade)));
    // The software version text is fixed and does not come from the image.
    section(QStringLiteral("Software Version:\t\t\tTrelvix - Version 1.1.0"));
    section(QStringLiteral("--Instrument Options--"));
    line(QStringLiteral("Menu Type:\t\t\t%1").arg(m.b(at.menu)));
    // Tenths of a volt: byte 33 prints as "3.3".
    line(QStringLiteral("ADC Ref Volts:\t\t\t") + Fixed(m.b(at.adcRef) / 10.0, 1, locale));
    line(QStringLiteral("Batter Limit:\t\t\t") + Fixed(m.b(at.battery) / 10.0, 1, locale));
    line(m.b(at.tempUnits) != 0 ? QStringLiteral("Temp Units:\t\t\tFahrenheit")
                                : QStringLiteral("Temp Units:\t\t\tCelsius"));
    line(OnOff(QStringLiteral("Power Save:\t\t\t"), m.b(at.powerSave) != 0));
    line(OnOff(QStringLiteral("Key Lock:\t\t\t"), m.b(at.keyLock) != 0));
    line(QStringLiteral("BackLight Duration:\t\t\t%1").arg(m.b(at.backlight)));
    line(OnOff(QStringLiteral("Auto Log Start:\t\t\t"), m.b(at.autoStart) != 0));
    line(OnOff(QStringLiteral("Negative Suppress:\t\t\t"), m.b(at.negSuppress) != 0));
    section(QStringLiteral("4-20mA Range:\t\t\t") + Fixed(m.u16(at.range) / 10.0, 1, locale));
    section(QStringLiteral("--Logging Setup--"));
    line(QStringLiteral("Log Site Id\t\t\t") + m.site(at.site));
    line(QStringLiteral("Logging Interval:\t\t\t%1").arg(m.u16(at.interval)));
    line(OnOff(QStringLiteral("Stop when full:\t\t\t"), m.b(at.stopFull) != 0));
    line(OnOff(QStringLiteral("Log Temperature\t\t\t"), m.b(at.logTemp) != 0));
    // u24 minute counters: bytes 0x10, 0x27, 0 give 10000 minutes.
    line(QStringLiteral("On Time Meter:\t\t\t%1(mins)").arg(m.u24(at.onTime)));
    section(QStringLiteral("Log Time Meter:\t\t\t%1(mins)").arg(m.u24(at.logTime)));
    section(QStringLiteral("---Sensor Setup---"));
    line(QStringLiteral("Sensor Type:\t\t\t") + GasName(m.b(0), 1));
    // Log type and unit come from whether a Type A unit is connected now, not from the image.
    line(typeAConnected ? QStringLiteral("Log Type:\t\t\tInstantaneous")
                        : QStringLiteral("Log Type:\t\t\t--"));
    line(QStringLiteral("Decimal Places:\t\t\t%1").arg(m.b(at.decimals)));
    line(typeAConnected ? QStringLiteral("Unit of Measure:\t\t\tPPM")
                        : QStringLiteral("Unit of Measure:\t\t\t--"));
    line(QStringLiteral("Filter Time:\t\t\t%1 secs").arg(m.b(at.filter)));
    line(OnOff(QStringLiteral("Biased:\t\t\t\t"), m.b(at.biased) != 0));
    line(OnOff(QStringLiteral("Sensor Power On:\t\t\t"), m.b(at.sensorPower) != 0));
    // The u32 value is cast back to unsigned before dividing, so large counters stay positive;
    // tenths mean 1234 prints "123.4".
    line(QStringLiteral("PPM Hour Meter:\t\t\t") + Fixed(quint32(m.u32(at.ppmHours)) / 10.0, 1, locale) +
         QStringLiteral(" (ppm hours)"));
    // The year byte counts from 2007: bytes 10, 6, 15 give 15 June 2017. A month or day byte of 0,
    // or one out of range, makes the QDate invalid and selects the fallback text.
    const QDate fit(m.b(at.fitDate) + 2007, m.b(at.fitDate + 1), m.b(at.fitDate + 2));
    const QString fitText = fit.isValid()
                                ? locale.toString(fit, QLocale::ShortFormat)
                                : (oldForm ? QStringLiteral("Unknown") : QStringLiteral("Invalid DateTime"));
    line(QStringLiteral("Sensor Fit Date:\t\t\t") + fitText);
    line(QStringLiteral("Calibration:\t\t\t") + Fixed(m.u16(at.calibration) / 10.0, 1, locale));
    line(QStringLiteral("Null Value:\t\t\t%1").arg(m.u16(at.null)));
    const QString span = QStringLiteral("Span Value:\t\t\t%1").arg(m.u16(at.span));
    // The newer form closes the section here because BuildTypeAReport may append the T90 block
    // next. The older form ends with a plain line.
    oldForm ? line(span) : section(span);
}

} // namespace

QString CommonStart(const QDateTime& now, const QLocale& locale)
{
    // Every report starts with these three blocks, each followed by an empty line.
    return QStringLiteral("TEST REPORT") + kBreak + locale.toString(now, QLocale::ShortFormat) + kBreak +
           QStringLiteral("--Instrument--") + kBreak;
}

std::optional<QString> Build5300Report(const QByteArray& bytes, const QDateTime& now, const QLocale& locale)
{
    // A short image gives no report at all rather than a partial one.
    if (bytes.size() < kMin5300ImageSize)
        return std::nullopt;
    const Image m(bytes);
    QString t = CommonStart(now, locale);
    const auto line = [&t](const QString& text) { t += text + kLine; };
    const auto section = [&t](const QString& text) { t += text + kBreak; };

    line(QStringLiteral("Model:\t\t\tQuorel Type 5300 - ID = %1").arg(m.b(0)));
    line(QStringLiteral("Serial Number\t\t\t%1").arg(m.u16(3)));
    // Manufacture month from byte 1 and year from byte 2 plus 2000.
    line(QStringLiteral("Manufacture Date\t%1 / %2").arg(m.b(1)).arg(m.b(2) + 2000));
    // Hundredths: u16 value 123 prints "1.23".
    line(QStringLiteral("Firware Version\t") + Fixed(m.u16(14) / 100.0, 2, locale));
    // 15 characters with a space before the 4th, the 6th and the 10th.
    QString build;
    // Bytes 16 to 30 with spaces before indexes 3, 5 and 9. A zero byte drops its character, but
    // the spaces stay.
    for (int i = 0; i < 15; ++i) {
        if (i == 3 || i == 5 || i == 9)
            build += QLatin1Char(' ');
        build += m.chars(16 + i, 1);
    }
    section(QStringLiteral("Firmware Build Date\t") + build);
    section(QStringLiteral("--Instrument Operation--"));
    line(QStringLiteral("Last Byte\t%1").arg(m.u32(32)));
    line(QStringLiteral("Log Count\t%1 words").arg(m.u32(36)));
    line(QStringLiteral("Total Battery Cycles\t%1").arg(m.u16(48)));
    section(QStringLiteral("Last Battery %\t%1%").arg(m.b(50)));
    section(QStringLiteral("--User Parameters--"));
    line(QStringLiteral("Disable Audio Alarms Enable\t") + TrueFalse(m.bit(64, 6)));
    line(QStringLiteral("Key Lock Enable\t") + TrueFalse(m.bit(64, 5)));
    line(QStringLiteral("Latching Alarms\t") + TrueFalse(m.bit(64, 4)));
    line(QStringLiteral("Power Save\t") + TrueFalse(m.bit(64, 3)));
    line(QStringLiteral("Log Mode Once\t") + TrueFalse(m.bit(64, 2)));
    line(QStringLiteral("Log All STEL / TWA\t") + TrueFalse(m.bit(64, 1)));
    // Beep bits print as 0 or 1, while the top-LED bit prints TRUE or FALSE.
    line(QStringLiteral("WatchDog Control\tBeep1 = %1 || Beep0 = %2 || Top Leds = %3")
             .arg(int(m.bit(66, 2)))
             .arg(int(m.bit(66, 1)))
             .arg(TrueFalse(m.bit(66, 0))));
    line(QStringLiteral("WatchDog Interval\t%1 seconds").arg(m.b(67)));
    line(QStringLiteral("Log Interval\t%1 seconds").arg(m.u16(68)));
    section(QStringLiteral("Site ID\t") + m.site(71));
    // Seven logging-flag blocks, 64 bytes apart: channel 6 starts at 640.
    for (int k = 0; k < 7; ++k) {
        const int l = 256 + 64 * k;
        line(QStringLiteral("--ADC Channel %1--").arg(k));
        line(QStringLiteral("Logging Flag\t") + TrueFalse(m.bit(l, 7)));
        section(QStringLiteral("Logging Type\tLogInst1 = %1 || LogInst0 = %2")
                    .arg(int(m.bit(l, 1)))
                    .arg(int(m.bit(l, 0))));
    }
    section(QStringLiteral("--Service Parameters--"));
    line(QStringLiteral("Language\t%1").arg(m.b(704)));
    // Bits 5-7 give battery type, bits 3-4 charge type and bit 2 pump. Byte 0xA4 gives 5, 0 and
    // TRUE.
    line(QStringLiteral("Power Options\tBattery Type = %1 || Charge Type = %2 || Pump = %3")
             .arg((m.b(705) >> 5) & 7)
             .arg((m.b(705) >> 3) & 3)
             .arg(TrueFalse(m.bit(705, 2))));
    line(QStringLiteral("Service ID Word\t%1").arg(m.b(706)));
    line(QStringLiteral("Auto Zero Time All\t%1 seconds").arg(m.b(711)));
    line(QStringLiteral("Kill Time All\t%1 seconds").arg(m.b(712)));
    line(QStringLiteral("Config File Name\t") + m.chars(713, 8));
    line(QStringLiteral("Config File Installation Date\t") + m.date(721));
    line(QStringLiteral("Battery Full Volts\t%1V").arg(m.u16(728)));
    line(QStringLiteral("Battery Low Volts\t%1V").arg(m.u16(730)));
    line(QStringLiteral("Batter Low to Flat Timeout\t%1").arg(m.u16(732)));
    line(QStringLiteral("Patch File Name\t") + m.chars(734, 8));
    line(QStringLiteral("Patch File Installation Date\t") + m.date(742));
    // Seven 32-byte sensor blocks from 768. Channel 6 starts at 960, and its last date reads up to
    // 960 + 26 = 986, which is why the minimum size is 987.
    for (int k = 0; k < 7; ++k) {
        const int s = 768 + 32 * k;
        line(QStringLiteral("--ADC Channel %1--").arg(k));
        line(QStringLiteral("Sensor Code\t%1").arg(m.b(s)));
        // Only the low five bits hold the gas type.
        line(QStringLiteral("Gas Type\t%1").arg(m.b(s + 1) & 0x1F));
        // Bit 4 is biased, bits 1-3 the sensor type (0-7) and bit 0 negative polarity.
        line(QStringLiteral("Sensor Hardware\tBiased = %1 || SensorType = %2 || Negative Polarity Input = %3")
                 .arg(TrueFalse(m.bit(s + 2, 4)))
                 .arg((m.b(s + 2) >> 1) & 7)
                 .arg(TrueFalse(m.bit(s + 2, 0))));
        line(QStringLiteral("Sensor Null Value\t%1").arg(m.u16(s + 5)));
        line(QStringLiteral("Sensor Span Value\t%1").arg(m.u16(s + 7)));
        line(QStringLiteral("Last Cal Day\t") + m.date(s + 9));
        line(QStringLiteral("Last Authentic Cal Day\t") + m.date(s + 12));
        line(QStringLiteral("Sensor Fitted Day\t") + m.date(s + 21));
        section(QStringLiteral("Sensor Fitted Span Day\t") + m.date(s + 24));
    }
    // Drops the final LF of the last section's break.
    t.chop(1);
    return t;
}

ResponseTimes ResponseTimesFromT90(const SSNT90Block& record, int logIntervalSeconds)
{
    ResponseTimes times;
    const SSNT90Block::PartB& b = record.partB;
    // Returns all zeros, and declineLevel 0 is what BuildTypeAReport reads as no results.
    if (b.declineConcentration == 0)
        return times;
    // Each field counts logged readings, so multiplying by the interval gives seconds: 6 readings
    // at 10 s give 60.
    times.incline[0] = b.incline50 * logIntervalSeconds;
    times.incline[1] = b.incline80 * logIntervalSeconds;
    times.incline[2] = b.incline90 * logIntervalSeconds;
    times.inclineLevel = float(b.inclineConcentration);
    times.decline[0] = b.decline50 * logIntervalSeconds;
    // The decline array holds T50, T20 and T10 in that order, matching the report lines.
    times.decline[1] = b.decline20 * logIntervalSeconds;
    times.decline[2] = b.decline10 * logIntervalSeconds;
    times.declineLevel = float(b.declineConcentration);
    return times;
}

QString TypeDSerialText(const QByteArray& image)
{
    const Image m(image);
    const int family = m.b(0);
    // p is the model number at byte 2 and u the unit number at bytes 4-5.
    const int p = m.b(2);
    const int u = m.u16(4);
    // Byte 3 holds the month in its low nibble and the year plus one in its high nibble, with 0
    // meaning 9. Byte 0x3A gives month 10, year 2, and byte 0x05 gives month 5, year 9.
    int month = m.b(3) & 0x0F;
    int year = (m.b(3) >> 4) == 0 ? 9 : (m.b(3) >> 4) - 1;
    // Family 133 decodes byte 3 with its own method, and years before 2000 map to 9.
    if (family == 133) {
        const auto date = kestrane::utils::devices::TypeDMfgDateEncMethod().Decode(std::uint8_t(m.b(3)));
        month = date.month;
        year = date.year < 2000 ? 9 : date.year - 2000;
    }
    // Two-digit month, unpadded year and a unit number of at least three digits: month 3, year 2,
    // unit 45 give "032045".
    const QString rest = Pad(month, 2) + QString::number(year) + Pad(u, 3);
    // The prefix follows the family code. Family 133 uses "ZRM" for models 51 to 54, and unlisted
    // families get "Q" with an unpadded model number.
    switch (family) {
    case 128:
        return QStringLiteral("QR") + Pad(p, 2) + rest;
    case 129:
        return QStringLiteral("QD") + Pad(p, 2) + rest;
    case 130:
    case 137:
        return QStringLiteral("QM") + Pad(p, 2) + rest;
    case 131:
    case 135:
        return QStringLiteral("QS") + Pad(p, 2) + rest;
    case 133:
        return (p >= 51 && p <= 54 ? QStringLiteral("ZRM") : QStringLiteral("QR")) + Pad(p, 2) + rest;
    default:
        return QStringLiteral("Q") + QString::number(p) + rest;
    }
}

std::optional<QString> BuildTypeDFamilyReport(const QByteArray& bytes, const QDateTime& now,
                                              const QLocale& locale)
{
    if (bytes.size() < kMinTypeDImageSize)
        return std::nullopt;
    const Image m(bytes);
    QString t = CommonStart(now, locale);
    const auto line = [&t](const QString& text) { t += text + kLine; };
    const auto section = [&t](const QString& text) { t += text + kBreak; };
    const int family = m.b(0);
    // Decimal places from bits 6-7 of byte 302, so 0 to 3.
    const int d = (m.b(302) >> 6) & 3;
    // Methanometer units print three battery voltages instead of a single limit.
    const bool methanometer = family == 135 || family == 137 || (family == 131 && m.b(300) == 25);
    const QString gas = GasName(m.b(300), 2);
    // Alarm levels are divided in single precision, as the unit's own display does.
    const auto alarm = [&](int n) {
        float v = float(m.u16(n));
        for (int i = 0; i < d; ++i)
            v /= 10.0f;
        return Fixed(double(v), d, locale);
    };

    line(QStringLiteral("Model:\t\t\t") + ModelName(m));
    line(QStringLiteral("Sensor Type:\t\t\t") + gas);
    line(QStringLiteral("Serial Number:\t") + TypeDSerialText(bytes));
    line(QStringLiteral("Firmware Version:\t\t\t%1").arg(m.b(1)));
    section(QStringLiteral("Software Version:\t\t\tTrelvix - Version 1.1.0"));
    section(QStringLiteral("--Instrument Options--"));
    // The menu type is bits 1-3 of byte 303.
    line(QStringLiteral("Menu Type:\t\t\t%1").arg((m.b(303) >> 1) & 7));
    line(QStringLiteral("ADC Ref Volts:\t\t\t") + Fixed(m.b(11) / 10.0, 1, locale));
    if (methanometer) {
        // Millivolts to volts: 3700 gives "3.700 V". Hysteresis is in hundredths.
        line(QStringLiteral("Battery Limit:\t\t\t") + Fixed(m.u16(131) / 1000.0, 3, locale) +
             QStringLiteral(" V"));
        line(QStringLiteral("Battery Low:\t\t\t") + Fixed(m.u16(129) / 1000.0, 3, locale) +
             QStringLiteral(" V"));
        line(QStringLiteral("Battery Hysterysis:\t\t\t") + Fixed(m.b(128) / 100.0, 2, locale) +
             QStringLiteral(" V"));
    } else {
        line(QStringLiteral("Battery Limit:\t\t\t") + Fixed(m.b(37) / 10.0, 1, locale));
    }
    // Only codes 6 and 5 name a unit; any other value prints ERROR.
    const int tempUnits = (m.b(202) >> 2) & 0x0F;
    line(QStringLiteral("Temp Units:\t\t\t") + (tempUnits == 6   ? QStringLiteral("Fahrenheit")
                                                : tempUnits == 5 ? QStringLiteral("Celsius")
                                                                 : QStringLiteral("ERROR")));
    line(OnOff(QStringLiteral("Power Save:\t\t\t"), m.bit(30, 4)));
    line(OnOff(QStringLiteral("Key Lock:\t\t\t"), m.bit(30, 6)));
    line(QStringLiteral("BackLight Duration:\t\t\t%1").arg(m.b(38)));
    line(QStringLiteral("Watchdog Interval:\t\t\t%1").arg(m.b(36)));
    line(QStringLiteral("Watchdog operation:-\t\t\t"));
    line(m.bit(30, 3) ? QStringLiteral("      Watchdog LED:\t\t\tBlue LEDs blink")
                      : QStringLiteral("      Watchdog LED:\t\t\tBlue LEDs off"));
    // Bits 0-1 select a text. Value 3 has no text and prints the Unknown message.
    const int beep = m.b(30) & 3;
    static const char* const kBeeps[] = {"No sound.", "Short Beeper sound.",
                                         "Long beeper sound causing rotations of the red flashing top LEDs"};
    line(QStringLiteral("      Watchdog Beep:\t\t\t") +
         (beep < 3 ? QString::fromLatin1(kBeeps[beep]) : Unknown(beep)));
    line(QStringLiteral("Autozero Time:\t\t\t%1").arg(m.b(34)));
    line(QStringLiteral("Autozero Limits:\t\t\t") + Fixed(m.b(328) / 10.0, 1, locale));
    // For family 133 the kBreak below ends this line. For other families it adds two empty lines
    // after Autozero Limits.
    if (family == 133)
        t += OnOff(QStringLiteral("Test Mode:\t"), m.b(127) != 0); // no line end of its own
    t += kBreak;
    section(QStringLiteral("--Logging Setup--"));
    line(QStringLiteral("Log Site Id\t\t\t") + m.site(42));
    line(QStringLiteral("Logging Interval:\t\t\t%1").arg(m.u16(40)));
    line(OnOff(QStringLiteral("Stop when full:\t\t\t"), m.bit(30, 7)));
    line(OnOff(QStringLiteral("Log Temperature\t\t\t"), m.bit(204, 7)));
    section(OnOff(QStringLiteral("Log Stel/TWA:\t\t\t"), m.bit(30, 2)));
    section(QStringLiteral("---Sensor Setup---"));
    line(QStringLiteral("Sensor Type:\t\t\t") + gas);
    static const char* const kLogTypes[] = {"Instantaneous", "Average", "Low Trough", "Peak High"};
    // Two bits always index one of the four names.
    line(QStringLiteral("Log Type:\t\t\t") + QString::fromLatin1(kLogTypes[(m.b(304) >> 5) & 3]));
    line(QStringLiteral("Decimal Places:\t\t\t%1").arg(d));
    const int unit = (m.b(302) >> 2) & 0x0F;
    // Four bits give 0 to 15, but only 0 to 7 have names; higher values print the Unknown message.
    static const char* const kUnits[] = {"ppm", "%vol", "%LEL", "PPB", "%RH", "\u00B0C", "\u00B0F", "volts"};
    line(QStringLiteral("Unit of measure:\t\t\t") +
         (unit < 8 ? QString::fromUtf8(kUnits[unit]) : Unknown(unit)));
    // Filter time is 2 to the power of bits 0-1: 0 gives 1 s, 3 gives 8 s.
    line(QStringLiteral("Filter Time:\t\t\t%1 secs").arg(1 << (m.b(302) & 3)));
    // Biased tests the whole byte 303, while Gain Polarity reads only its bit 0.
    line(OnOff(QStringLiteral("Biased:\t\t\t\t"), m.b(303) != 0));
    line(QStringLiteral("Gain Polarity:\t\t\t%1").arg(m.b(303) & 1));
    // Scaled by d decimals but printed with one: 1234 with d = 2 gives 12.34, printed "12.3".
    double calibration = m.u16(317);
    for (int i = 0; i < d; ++i)
        calibration /= 10.0;
    line(QStringLiteral("Calibration:\t\t\t") + Fixed(calibration, 1, locale));
    line(QStringLiteral("Null Value:\t\t\t%1").arg(m.u16(319)));
    // The span u24 reads bytes 321-323. Byte 328 is the highest offset read, giving the 329-byte
    // minimum.
    section(QStringLiteral("Span Value:\t\t\t%1").arg(m.u24(321)));
    section(QStringLiteral("---Alarm Setup---"));
    line(OnOff(QStringLiteral("Alarm Latch:\t\t\t"), m.bit(30, 5)));
    line(QStringLiteral("Alarm High:\t\t\t") + alarm(308));
    line(QStringLiteral("Alarm Low:\t\t\t") + alarm(310));
    line(QStringLiteral("Alarm STEL:\t\t\t") + alarm(312));
    line(QStringLiteral("STEL Period:\t\t\t%1 minutes").arg(m.b(314)));
    line(QStringLiteral("Alarm TWA:\t\t\t") + alarm(315));
    t.chop(1);
    return t;
}

std::optional<QString> BuildTypeAReport(const QByteArray& bytes, const QString& serialText,
                                        bool typeAConnected, const ResponseTimes* times, const QDateTime& now,
                                        const QLocale& locale)
{
    // The site text at 43 spans 64 bytes, ending at 106, so 107 bytes cover every read.
    if (bytes.size() < kMinTypeAImageSize)
        return std::nullopt;
    const Image m(bytes);
    QString t = CommonStart(now, locale);
    t += QStringLiteral("Model:\t\t\tQuorel Type A Logger - ID = %1").arg(m.b(0)) + kLine;
    t += QStringLiteral("Sensor Type:\t\t\t") + GasName(m.b(0), 1) + kLine;
    t += QStringLiteral("Serial Number:\t") + serialText + kLine;
    TypeABody(t, m, kTypeA, typeAConnected, false, locale);
    // The T90 block appears only when results exist, meaning times is non-null and the decline
    // level is non-zero.
    if (times && times->declineLevel != 0) {
        const auto level = [&](float v) { return Fixed(double(v), 1, locale); };
        // Each block starts at its full-scale level at 0 seconds, followed by the three crossing
        // times.
        t += QStringLiteral("--T90 Test Results--\r\n\r\n(Incline)\r\n");
        t += QStringLiteral("T0 @ 0 seconds (FS: %1)\r\n").arg(level(times->inclineLevel));
        t += QStringLiteral("T50 @ %1 seconds\r\n").arg(times->incline[0]);
        t += QStringLiteral("T80 @ %1 seconds\r\n").arg(times->incline[1]);
        t += QStringLiteral("T90 @ %1 seconds\r\n\r\n(Decline)\r\n").arg(times->incline[2]);
        t += QStringLiteral("T100 @ 0 seconds (FS: %1)\r\n").arg(level(times->declineLevel));
        t += QStringLiteral("T50 @ %1 seconds\r\n").arg(times->decline[0]);
        t += QStringLiteral("T20 @ %1 seconds\r\n").arg(times->decline[1]);
        t += QStringLiteral("T10 @ %1 seconds\r\n").arg(times->decline[2]);
    }
    return t; // keeps its last character
}

std::optional<QString> BuildOldTypeAReport(const QByteArray& bytes, bool typeAConnected, const QDateTime& now,
                                           const QLocale& locale)
{
    // The highest old-layout offset is the upgrade byte at 226, so the image needs at least 227
    // bytes.
    if (bytes.size() < kMinOldTypeAImageSize)
        return std::nullopt;
    const Image m(bytes);
    QString t = CommonStart(now, locale);
    t += QStringLiteral("Model:\t\t\tQuorel Type A Logger") + kLine;
    t += QStringLiteral("Sensor Type:\t\t\t") + GasName(m.b(0), 1) + kLine;
    // The serial is "QR" followed by the u32 at offset 1, zero-padded to eight digits: 1234 gives
    // "QR00001234".
    t += QStringLiteral("Serial Number:\tQR") + QString::asprintf("%08d", m.u32(1)) + kLine;
    TypeABody(t, m, kOldTypeA, typeAConnected, true, locale);
    // Drops the final LF, as the Type B-D and 5300 reports do.
    t.chop(1);
    return t;
}

} // namespace testreport
