#include "service/production/TestReportText.h"

namespace testreport {
namespace {

const QString kLine = QStringLiteral("\r\n");
const QString kBreak = QStringLiteral("\r\n\r\n");

class Image
{
public:
    explicit Image(const QByteArray& bytes) : m_bytes(bytes) {}
    int b(int n) const { return std::uint8_t(m_bytes[n]); }
    int u16(int n) const { return b(n) + 256 * b(n + 1); }
    // As printf's "%d" shows an unsigned 32-bit value.
    qint32 u32(int n) const { return qint32(quint32(u16(n)) + 65536u * quint32(u16(n + 2))); }
    bool bit(int n, int k) const { return (b(n) >> k) & 1; }
    // The bytes as characters, one each; a zero byte adds nothing.
    QString chars(int first, int count) const
    {
        QString out;
        for (int i = first; i < first + count; ++i) {
            if (b(i) != 0)
                out += QChar(b(i));
        }
        return out;
    }
    QString site(int offset) const
    {
        const QByteArray field = m_bytes.mid(offset, 64);
        const qsizetype zero = field.indexOf('\0');
        return QString::fromUtf8(zero < 0 ? field : field.left(zero));
    }
    QString date(int n) const
    {
        return QStringLiteral("%1 / %2 / %3").arg(b(n)).arg(b(n + 1)).arg(b(n + 2) + 2000);
    }

private:
    const QByteArray& m_bytes;
};

QString TrueFalse(bool v)
{
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

QString CommonStart(const QDateTime& now, const QLocale& locale)
{
    return QStringLiteral("TEST REPORT") + kBreak + locale.toString(now, QLocale::ShortFormat) + kBreak +
           QStringLiteral("--Instrument--") + kBreak;
}

std::optional<QString> Build5300Report(const QByteArray& bytes, const QDateTime& now, const QLocale& locale)
{
    if (bytes.size() < kMin5300ImageSize)
        return std::nullopt;
    const Image m(bytes);
    QString t = CommonStart(now, locale);
    const auto line = [&t](const QString& text) { t += text + kLine; };
    const auto section = [&t](const QString& text) { t += text + kBreak; };

    line(QStringLiteral("Model:\t\t\tQuorel Type 5300 - ID = %1").arg(m.b(0)));
    line(QStringLiteral("Serial Number\t\t\t%1").arg(m.u16(3)));
    line(QStringLiteral("Manufacture Date\t%1 / %2").arg(m.b(1)).arg(m.b(2) + 2000));
    line(QStringLiteral("Firware Version\t") + QString::asprintf("%1.2f", m.u16(14) / 100.0));
    // 15 characters with a space before the 4th, the 6th and the 10th.
    QString build;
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
    line(QStringLiteral("WatchDog Control\tBeep1 = %1 || Beep0 = %2 || Top Leds = %3")
             .arg(int(m.bit(66, 2)))
             .arg(int(m.bit(66, 1)))
             .arg(TrueFalse(m.bit(66, 0))));
    line(QStringLiteral("WatchDog Interval\t%1 seconds").arg(m.b(67)));
    line(QStringLiteral("Log Interval\t%1 seconds").arg(m.u16(68)));
    section(QStringLiteral("Site ID\t") + m.site(71));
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
    for (int k = 0; k < 7; ++k) {
        const int s = 768 + 32 * k;
        line(QStringLiteral("--ADC Channel %1--").arg(k));
        line(QStringLiteral("Sensor Code\t%1").arg(m.b(s)));
        line(QStringLiteral("Gas Type\t%1").arg(m.b(s + 1) & 0x1F));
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
    t.chop(1);
    return t;
}

} // namespace testreport
