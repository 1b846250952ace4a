/*
 * Builds the plain "FLT" service-settings text, scrambles it with the profile's key and writes it
 * into a chosen folder, then records the file's path in the profile. Where the profile holds no
 * low-range values yet, it also seeds them from a default LinearPlan, leaving any existing values
 * untouched.
 */
#include "tests/sim/SimServiceSettings.h"

#include <QDir>
#include <QFile>

#include "data/core/ServiceSettingsText.h"
#include "platform/Profile.h"
#include "tests/sim/SimUnits.h"

namespace simunits {

namespace {

const QString kServiceSection = QStringLiteral("Service Mode");
const QString kLowLinear = QStringLiteral("Low Linear Key");

QString Write(int parameter, int value)
{
    // Formats one write as "#parameter#value$" plus CR LF, e.g. Write(387, 0) gives "#387#0$\r\n".
    return QStringLiteral("#%1#%2$\r\n").arg(parameter).arg(value);
}

} // namespace

QString TrialFlatLinearEntry()
{
    QString entry = QStringLiteral("FLT\r\n");
    for (int k = 0; k < 5; ++k) {
        // 32768 splits into low byte 0 and high byte 128. With k from 0 to 4, this covers
        // parameter pairs 387/388 through 395/396.
        entry += Write(387 + 2 * k, 32768 & 0xFF); // factor k + 1, low byte
        entry += Write(388 + 2 * k, 32768 >> 8);   // and high byte: 1.0
    }
    entry += Write(127, 1); // prepared
    return entry;
}

QString WriteTrialServiceSettings(const QString& folder)
{
    // Every failure returns an empty path, so the caller must check for emptiness.
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(servicesettings::kFileName));
    const QByteArray key = Profile::GetString(kServiceSection, QStringLiteral("Settings File Key"),
                                              QString::fromLatin1(servicesettings::kDefaultKey))
                               .toLatin1();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QByteArray stored = servicesettings::Scramble(TrialFlatLinearEntry() + QStringLiteral("@"), key);
    if (file.write(stored) != stored.size())
        return {};
    file.close();
    // The path is recorded only once every byte has been written, so the profile never names a
    // partial file.
    Profile::WriteString(kServiceSection, QStringLiteral("Settings File"), path);

    // A value of -1 marks a missing key.
    if (Profile::GetInt(kLowLinear, QStringLiteral("Low Linear Cal Gas"), -1) < 0) {
        const LinearPlan plan;
        Profile::WriteInt(kLowLinear, QStringLiteral("Low Linear Cal Gas"), plan.calGas);
        for (int k = 0; k < 5; ++k) {
            Profile::WriteInt(kLowLinear, QStringLiteral("Low Linear Step #%1").arg(k + 1), plan.points[k]);
            Profile::WriteInt(kLowLinear, QStringLiteral("Step Interval %1 Seconds").arg(k + 1), plan.intervals[k]);
        }
    }
    return path;
}

} // namespace simunits
