#include "service/report/K7TestReportService.h"

#include "comms/LinkNames.h"
#include "params/pages/CorvelleModel.h"
#include "service/report/K7TestReportDlg.h"
#include "sessions/ChartModule.h"

k7report::Fields K7TestReportService::FieldsOf(const K7TestSummary& summary)
{
    k7report::Fields fields;
    fields.sensorTypeLine = summary.sensorType;
    fields.serialNumberLine = summary.serialNumber;
    fields.firmwareLine = summary.firmwareVersion;
    fields.configFileLine = summary.cfgFileName;
    fields.memoryLine = summary.memoryStatus;
    fields.calibrationDateLine = summary.calibrationDate;
    fields.calibrationLevelLine = summary.calibrationLevel;
    fields.simPassword = summary.simPassword;
    fields.simUserName = summary.simUser;
    fields.simPinCode = summary.simPin;
    fields.accessPointName = summary.apn;
    fields.fileName = summary.serialDigits;
    return fields;
}

void K7TestReportService::ShowK7TestReport(QWidget* parent, const K7TestSummary& summary)
{
    if (!ChartModule()) // its list and printing
        return;
    CK7TestReportDlg dialog(parent);
    dialog.m_fields = FieldsOf(summary);
    // The kind name and the discovery that found it decide the model line and the SIM checks.
    dialog.m_kindName = CorvelleKindName();
    dialog.m_overIrDA = LinkNames::LinkOverIrDA() != 0;
    dialog.exec();
}
