#pragma once
// CConfigManufacture5300: the read-only "Manufacturing" page of the 5300 (device type 4, template
// 153). It shows the unit type, the configuration file number with its patch number, the firmware
// version, the date of manufacture, the serial number and the log memory in use; for a parameter file
// the file's name and "--" for what only the unit tells. It writes nothing.
//
// Image fields read (little-endian): 1 month of manufacture, 2 year - 2000, 3-4 serial number, 9 log
// memory size as a power of two (bytes), 14-15 firmware version x 100, 36-39 log words used,
// 713-720 configuration file number and 734-741 patch number (one decimal number per byte).
// Thread rule: user-interface thread only.

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "params/sheet/ConfigPage.h"

class ConfigHost;

class CConfigManufacture5300 : public CConfigManufacture
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 153;
    static constexpr int IDC_MODEL_LABEL = 1903;
    static constexpr int IDC_MODEL = 1904;

    explicit CConfigManufacture5300(ConfigHost* host, QWidget* parent = nullptr);

    void OnSetActive() override;

    // The page's rules (the texts untranslated but for the month names and "bytes").
    // "12345678 (Patch: 49-00000012)" from the eight file-number and eight patch-number bytes.
    static QString ConfigFileText(const QByteArray& fileNumber, const QByteArray& patchNumber);
    // "v/100.(v%100)/10 v%10": 123 reads "1.23".
    static QString FirmwareText(std::uint16_t versionTimes100);
    // "<month> <2000 + year>"; empty for a month outside 1..12.
    static QString DateOfManufacture(std::uint8_t month, std::uint8_t year);
    // "%05d".
    static QString SerialText(std::uint16_t serial);
    // "<used> bytes (<p>%)", used = 2 x words, capacity = 1 << sizePower (64-bit arithmetic); empty for
    // a size power above 31.
    static QString LogUsedText(std::uint32_t wordsUsed, std::uint8_t sizePower);

    QString ValueText(int controlId) const;
    bool IsControlShown(int controlId) const;

private:
    ConfigHost* m_host;
};
