#include "params/pages/ConfigManufactureTypeA.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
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

CConfigManufactureTypeA::CConfigManufactureTypeA(ConfigHost* host, QWidget* parent)
    : CConfigManufacture(kTemplateId, T("Manufacturing"), parent), m_host(host)
{
    BuildRows();
    FindControlAs<QLabel>(this, IDC_FILE)->setText(T("Unknown"));
}

QString CConfigManufactureTypeA::ParameterFileName(bool jv, std::uint8_t sensorCode)
{
    return (jv ? QStringLiteral("JV0") : QStringLiteral("QR0")) + QString::number(sensorCode) +
           QStringLiteral(".qrb");
}

QString CConfigManufactureTypeA::FirmwareText(std::uint8_t versionTimes10)
{
    return QStringLiteral("%1.%2").arg(versionTimes10 / 10).arg(versionTimes10 % 10);
}

QString CConfigManufactureTypeA::DateOfManufacture(const QString& serial)
{
    qsizetype prefix = 0;
    while (prefix < serial.size() && serial.at(prefix).isLetter())
        ++prefix;
    const QString digits = serial.mid(prefix);
    if (digits.size() < 5)
        return {};
    const QChar year = digits.at(4);
    return digits.mid(2, 2) + (year == QLatin1Char('9') ? QStringLiteral("/199") : QStringLiteral("/200")) +
           year;
}

QString CConfigManufactureTypeA::LogUsedText(int points)
{
    int percent = points * 100 / kLogCapacity;
    if (points != 0 && percent == 0)
        percent = 1;
    return QStringLiteral("%1 %2 (%3%)").arg(points).arg(T("data points")).arg(percent);
}

QString CConfigManufactureTypeA::ValueText(int controlId) const
{
    const auto* label = FindControlAs<QLabel>(this, controlId);
    return label ? label->text() : QString();
}

QString CConfigManufactureTypeA::LabelText(int controlId) const
{
    return ValueText(controlId);
}

void CConfigManufactureTypeA::OnSetActive()
{
    if (!m_document || !m_document->IsManufactureInfoCurrent() || !ArePagesBuilt())
        return;
    const CConfigSheet* sheet = ConfigSheet();
    const auto* view = sheet ? qobject_cast<const CConfig*>(sheet->View()) : nullptr;
    const bool instrumentMode = view && view->IsForConnectedUnit();
    const bool fromUnit = m_document->IsFromInstrument();
    const bool jv = m_host && IsJvModel(m_host->SerialKindByte());
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    const QString serial = comms ? comms->GetSerialNumberText() : QString();
    const auto set = [this](int id, const QString& text) { FindControlAs<QLabel>(this, id)->setText(text); };

    set(IDC_UNIT_TYPE, jv ? T("Quorel JV Logger") : T("Quorel Logger"));
    if (instrumentMode) {
        set(IDC_FILE_LABEL, T("Config File Name"));
        set(IDC_FILE, ParameterFileName(jv, m_document->GetImageByte(0)));
    } else {
        set(IDC_FILE_LABEL, T("Parameter File Name"));
        set(IDC_FILE, view ? view->LastFileName() : QString());
    }
    set(IDC_FIRMWARE, fromUnit ? FirmwareText(m_document->GetImageByte(3)) : T("Unknown"));
    set(IDC_SERIAL, fromUnit ? serial : T("Unknown"));
    const QString date = instrumentMode && fromUnit ? DateOfManufacture(serial) : QString();
    set(IDC_DATE, date.isEmpty() ? T("Unknown") : date);
    const int used = m_document->GetImageByte(1) | (m_document->GetImageByte(2) << 8);
    set(IDC_LOG_USED, fromUnit ? LogUsedText(used) : T("Unknown"));
}
