#pragma once
// CConfigManufactureCorvelle: the read-only "Manufacturing" page of the K7, Tlm and NX loggers (device
// type 7, template 153). The sheet adds it before the main page, so its activation runs first and
// settles the link's kind name for the pages that follow:
//   - HW_INFO byte 89 = 3 (a variant the system does not support): a message, and the page shows
//     nothing (IsUnsupported);
//   - byte 89 = 2 (the NX): the kind name in use becomes "NX" (infrared) or "QR NX" (Bluetooth);
//   - no kind name (no unit discovered, a file opened): infrared with the name "Tlm".
// It shows the unit type, firmware, configuration file name, date of manufacture, serial number, log
// memory in use and the model text, and in service mode ("Service Mode"/"Service Mode Enabled" = 1)
// offers button 2005, which hands a summary of the unit to the K7 production test report
// (K7TestSummary.h). It writes nothing into the document.
//
// Blocks read: HW_INFO (serial counter, firmware text, manufacture date, model text at 50, log memory
// start and end, variant byte 89), OP_INFO (log bytes in use), CH_CONFIG (text, sensor code), CH_CAL
// (last calibration date), USER (calibration level), COMMU (SIM texts, for the summary only).
// Thread rule: user-interface thread only; the kind name is written here and nowhere else in the editor.

#include <QString>

#include "params/pages/CorvelleModel.h"
#include "params/pages/K7TestSummary.h"
#include "params/sheet/ConfigPage.h"

class ConfigDocCore;
class QPushButton;

class CConfigManufactureCorvelle : public CConfigManufacture
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 153;
    enum ExtraControlId : int
    {
        IDC_MODEL_LABEL = 1903,
        IDC_MODEL = 1904,
        IDC_MODEL_OLD_LABEL = 1351,
        IDC_TEST_REPORT = 2005,
    };

    explicit CConfigManufactureCorvelle(QWidget* parent = nullptr);

    void OnSetActive() override;

    // The translated unit type of a group; empty for no group.
    static QString UnitTypeText(CorvelleGroup group);
    // The summary of the unit held by `doc` (Corvelle blocks), with the firmware text shown.
    static K7TestSummary MakeSummary(const ConfigDocCore& doc, CorvelleGroup group, const QString& firmware);

    // Button 2005: the summary handed to the installed test report, or the unsupported message.
    void OnTestReport();

    QString ValueText(int controlId) const;
    bool IsControlShown(int controlId) const;
    bool IsUnsupported() const { return m_unsupported; }
    int CalibrationLevel() const { return m_calibrationLevel; }

private:
    bool m_unsupported = false;
    int m_calibrationLevel = 0;
    QPushButton* m_testReport = nullptr;
};
