#pragma once
// CConfigManufacture5400: the read-only "Manufacturing" page of a 5400-family unit (device type 6,
// template 153): unit type, firmware version, configuration file name, date of manufacture, serial
// number and the share of the log memory in use, from the INST_INFO, LINK, OP_INFO and HW_INFO blocks.
// It writes nothing.
// Thread rule: user-interface thread only.

#include <cstdint>

#include <QString>

#include "params/sheet/ConfigPage.h"

class ConfigHost;
class OleDateTime;

class CConfigManufacture5400 : public CConfigManufacture
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 153;

    explicit CConfigManufacture5400(ConfigHost* host, QWidget* parent = nullptr);

    void OnSetActive() override;

    // The page's rules.
    // "p%" of used / capacity x 100 (the counters unsigned 32-bit, truncated, at least 1 when anything
    // is used); the translation of "Unknown" for a capacity of 0.
    static QString LogUsedText(std::uint32_t used, std::uint32_t capacity);
    // The file-name text, with " (SVN REV n)" in service mode.
    static QString FileNameText(const QString& fileName, int revision, bool serviceMode);
    // The date in the user's locale (the date alone at midnight); "Invalid DateTime" when not valid.
    static QString DateText(const OleDateTime& date);

    QString ValueText(int controlId) const;

private:
    ConfigHost* m_host;
};
