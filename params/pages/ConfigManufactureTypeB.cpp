#include "params/pages/ConfigManufactureTypeB.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "data/core/TypeDMfgDateEncMethod.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/sheet/ConfigSheet.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

CConfigManufactureTypeB::CConfigManufactureTypeB(ConfigHost* host, QWidget* parent)
    : CConfigManufacture(kTemplateId, T("Manufacturing"), parent), m_host(host)
{
    BuildRows();
}

const char* CConfigManufactureTypeB::UnitTypeName(std::uint8_t deviceCode, std::uint8_t channel1Sensor)
{
    switch (deviceCode) {
    case 128:
        return "Quorel Type B Logger";
    case 129:
        return "Quorel Detector";
    case 130:
        return "Quorel Monitor";
    case 131:
        return channel1Sensor == 25 ? "Methanometer" : "Quorel Monitor SS";
    case 132:
        return "Environmental Unit";
    case 133:
        return "Quorel Low Range";
    case 135:
        return "Methanometer";
    case 137:
        return "Gas Monitor";
    default:
        return "Unknown";
    }
}

QString CConfigManufactureTypeB::ParameterFileName(std::uint8_t fileNumber)
{
    return QString::number(fileNumber) + QStringLiteral(".qrb");
}

QString CConfigManufactureTypeB::FirmwareText(std::uint8_t versionTimes10)
{
    return QStringLiteral("%1.%2").arg(versionTimes10 / 10).arg(versionTimes10 % 10);
}

QString CConfigManufactureTypeB::DateOfManufacture(std::uint8_t dateCode)
{
    static const char* const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    const kestrane::utils::devices::SMfgDate date =
        kestrane::utils::devices::TypeDMfgDateEncMethod().Decode(dateCode);
    if (!date.IsValid())
        return {};
    return QStringLiteral("%1 %2").arg(T(months[date.month - 1])).arg(date.year);
}

QString CConfigManufactureTypeB::LogUsedText(std::uint8_t deviceCode, int points)
{
    // Device code 130 keeps two bytes per point in 12288 bytes; the others hold 32640 points.
    const std::int64_t share = deviceCode == 130 ? std::int64_t(points) * 2 * 100 / kMonitorLogBytes
                                                 : std::int64_t(points) * 100 / kLogCapacity;
    const std::int64_t percent = points != 0 && share == 0 ? 1 : share;
    return QStringLiteral("%1 %2 (%3%)").arg(points).arg(T("data points")).arg(percent);
}

QString CConfigManufactureTypeB::ValueText(int controlId) const
{
    const auto* label = FindControlAs<QLabel>(this, controlId);
    return label ? label->text() : QString();
}

bool CConfigManufactureTypeB::IsControlShown(int controlId) const
{
    const auto* label = FindControlAs<QLabel>(this, controlId);
    return label && !label->isHidden();
}

void CConfigManufactureTypeB::OnSetActive()
{
    if (!m_document || !m_document->IsManufactureInfoCurrent())
        return;
    const CConfigSheet* sheet = ConfigSheet();
    const auto* view = sheet ? qobject_cast<const CConfig*>(sheet->View()) : nullptr;
    const bool instrumentMode = view && view->IsForConnectedUnit();
    FindControlAs<QLabel>(this, IDC_FILE_LABEL)
        ->setText(instrumentMode ? T("Config File Name") : T("Parameter File Name"));
    if (!ArePagesBuilt())
        return;
    const bool fromUnit = m_document->IsFromInstrument();
    const std::uint8_t code = m_document->GetImageByte(0);
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    const auto set = [this](int id, const QString& text) { FindControlAs<QLabel>(this, id)->setText(text); };

    // An opened parameter file shows its own name; the unit's parameters the file they were made from.
    const QString path = instrumentMode ? QString() : m_document->GetPathName();
    set(IDC_FILE,
        path.isEmpty() ? ParameterFileName(m_document->GetImageByte(2)) : QFileInfo(path).fileName());
    set(IDC_UNIT_TYPE, T(UnitTypeName(code, m_document->GetImageByte(300))));
    // The detector keeps no log.
    FindControlAs<QLabel>(this, IDC_LOG_USED_LABEL)->setVisible(code != 129);
    FindControlAs<QLabel>(this, IDC_LOG_USED)->setVisible(code != 129);
    set(IDC_FIRMWARE, fromUnit ? FirmwareText(m_document->GetImageByte(1)) : T("Unknown"));
    const QString date = DateOfManufacture(m_document->GetImageByte(3));
    set(IDC_DATE, date.isEmpty() ? T("Unknown") : date);
    set(IDC_SERIAL, fromUnit && comms ? comms->GetSerialNumberText() : T("Unknown"));
    const int used = m_document->GetImageByte(22) | (m_document->GetImageByte(23) << 8);
    set(IDC_LOG_USED, !fromUnit && code == 129 ? T("Unknown") : LogUsedText(code, used));
}
