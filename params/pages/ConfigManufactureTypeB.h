#pragma once
// CConfigManufactureTypeB: the read-only "Manufacturing" page of the Type B, C and D loggers (device
// types 2 and 3, template 153). It names the unit model from the device code and shows the firmware
// version, the parameter file number, the date of manufacture, the serial number and the log memory in
// use. It writes nothing.
//
// Image fields read: 0 device code, 1 firmware version x 10, 2 parameter file number, 3 manufacture
// date code (TypeDMfgDateEncMethod), 22-23 log data points in use (little-endian), 300 sensor code of
// channel 1 (25: the methanometer's sensor).
// Thread rule: user-interface thread only.

#include <cstdint>

#include <QString>

#include "params/sheet/ConfigPage.h"

class ConfigHost;

class CConfigManufactureTypeB : public CConfigManufacture
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 153;
    static constexpr int kLogCapacity = 32640;     // data points, every device code but 130
    static constexpr int kMonitorLogBytes = 12288; // device code 130: log memory, two bytes per point

    explicit CConfigManufactureTypeB(ConfigHost* host, QWidget* parent = nullptr);

    void OnSetActive() override;

    // The page's rules.
    // The model name (untranslated) of `deviceCode`; code 131 is a methanometer when channel 1 carries
    // sensor 25. "Unknown" for a code with no model.
    static const char* UnitTypeName(std::uint8_t deviceCode, std::uint8_t channel1Sensor);
    // "n.qrb".
    static QString ParameterFileName(std::uint8_t fileNumber);
    // "v/10.v%10".
    static QString FirmwareText(std::uint8_t versionTimes10);
    // "<month name> <year>" of the date code, translated; empty when the code holds no valid date.
    static QString DateOfManufacture(std::uint8_t dateCode);
    // "n data points (p%)": p = n x 100 / 32640, or for device code 130 the share of its 12288 bytes
    // at two bytes per point; at least 1 when n is not 0.
    static QString LogUsedText(std::uint8_t deviceCode, int points);

    QString ValueText(int controlId) const;
    bool IsControlShown(int controlId) const;

private:
    ConfigHost* m_host;
};
