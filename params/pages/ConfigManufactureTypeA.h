#pragma once
// CConfigManufactureTypeA: the read-only "Manufacturing" page of the Type A loggers (template 153). It
// shows the unit type, the sensor's parameter file (or, for a file, the opened file's name), the
// firmware version, the serial number, the date of manufacture read from the serial number and the
// log points used. It writes nothing.
//
// Image fields read: 0 sensor code, 1-2 log data points used (little-endian), 3 firmware version x 10.
// The JV models are the serial kind bytes 60 and 61 (ConfigHost::SerialKindByte).
// Thread rule: user-interface thread only.

#include <cstdint>

#include <QString>

#include "params/sheet/ConfigPage.h"

class ConfigHost;
class QLabel;

class CConfigManufactureTypeA : public CConfigManufacture
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 153;
    static constexpr int kLogCapacity = 32640; // data points

    explicit CConfigManufactureTypeA(ConfigHost* host, QWidget* parent = nullptr);

    void OnSetActive() override;

    // The page's rules.
    static bool IsJvModel(int kindByte) { return kindByte == 60 || kindByte == 61; }
    // "QR0" or "JV0", the sensor code, ".qrb".
    static QString ParameterFileName(bool jv, std::uint8_t sensorCode);
    // "v/10.v%10".
    static QString FirmwareText(std::uint8_t versionTimes10);
    // Month and year from the serial text: after its letter prefix, digits 3-4 are the month as
    // written and digit 5 the year's last digit ("9": 199x, else 200x). Empty when the text is too short.
    static QString DateOfManufacture(const QString& serial);
    // "n data points (p%)", p = n x 100 / capacity, at least 1 when n is not 0.
    static QString LogUsedText(int points);

    QString ValueText(int controlId) const;
    QString LabelText(int controlId) const;

private:
    ConfigHost* m_host;
};
