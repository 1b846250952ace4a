#include "service/report/K7TestReport.h"

#include "export/ChartModuleApi.h"
#include "service/report/ReportList.h"
#include "sessions/ChartModule.h"

namespace k7report {

bool IsK7(const QString& kindName, bool overIrDA)
{
    const ChartModuleApi* charts = ChartModule();
    return charts && charts->linkModel(kindName, overIrDA) == 1;
}

QString BuildReport(const Fields& f, bool isK7, const QDateTime& now, const QLocale& locale)
{
    const QString line = QStringLiteral("\r\n");
    const QString blank = QStringLiteral("\r\n\r\n");
    QString t = QStringLiteral("TEST REPORT") + blank + locale.toString(now, QLocale::ShortFormat) + blank +
                QStringLiteral("--Instrument--") + blank;
    t += (isK7 ? QStringLiteral("Model:\t\t\tQuorel Type K7 Logger")
               : QStringLiteral("Model:\t\t\tQuorel Type Tlm Logger")) +
         line;
    for (const QString* l : {&f.sensorTypeLine, &f.serialNumberLine, &f.firmwareLine, &f.configFileLine,
                             &f.calibrationDateLine, &f.calibrationLevelLine})
        t += *l + line;
    return t + f.memoryLine + blank;
}

QStringList SimMessages(const Fields& f, bool isK7)
{
    QStringList messages;
    if (isK7)
        return messages;
    if (!f.accessPointName.isEmpty())
        messages << QStringLiteral("Error: The APN field has not been cleared!");
    if (!f.simPinCode.isEmpty())
        messages << QStringLiteral("Error: The PIN Code field has not been cleared!");
    if (!f.simPassword.isEmpty())
        messages << QStringLiteral("Error: The Password field has not been cleared!");
    if (!f.simUserName.isEmpty())
        messages << QStringLiteral("Error: The Username field has not been cleared!");
    return messages;
}

QString CsvText(const QList<QStringList>& rows, const QString& inspectedBy)
{
    return ReportList::CsvText(rows) + QStringLiteral("Inspected by:\t") + inspectedBy;
}

} // namespace k7report
