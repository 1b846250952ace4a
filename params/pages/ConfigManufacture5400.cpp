#include "params/pages/ConfigManufacture5400.h"

#include <QLabel>
#include <QLocale>

#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/PageControls.h"
#include "platform/OleDateTime.h"
#include "platform/WallClock.h"
#include "tables/Translation.h"

namespace {

using PageControls::T;

} // namespace

CConfigManufacture5400::CConfigManufacture5400(ConfigHost* host, QWidget* parent)
    : CConfigManufacture(kTemplateId, T("Manufacturing"), parent), m_host(host)
{
    BuildRows();
    FindControlAs<QLabel>(this, IDC_FILE)->setText(T("Unknown"));
}

QString CConfigManufacture5400::LogUsedText(std::uint32_t used, std::uint32_t capacity)
{
    if (capacity == 0)
        return T("Unknown");
    auto percent = std::int64_t(double(used) / double(capacity) * 100.0);
    if (percent == 0 && used != 0)
        percent = 1;
    return QStringLiteral("%1%").arg(percent);
}

QString CConfigManufacture5400::FileNameText(const QString& fileName, int revision, bool serviceMode)
{
    return serviceMode ? fileName + QStringLiteral(" (SVN REV %1)").arg(revision) : fileName;
}

QString CConfigManufacture5400::DateText(const OleDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("Invalid DateTime");
    const QDateTime when = WallClock(date);
    const QLocale locale = QLocale::system();
    if (when.time() == QTime(0, 0))
        return locale.toString(when.date(), QLocale::ShortFormat);
    return locale.toString(when, QLocale::ShortFormat);
}

QString CConfigManufacture5400::ValueText(int controlId) const
{
    const auto* label = FindControlAs<QLabel>(this, controlId);
    return label ? label->text() : QString();
}

void CConfigManufacture5400::OnSetActive()
{
    if (!m_document)
        return;
    const ConfigDocCore::QR5400Set& blocks = m_document->Q5400Blocks();
    const auto set = [this](int id, const QString& text) { FindControlAs<QLabel>(this, id)->setText(text); };
    set(IDC_UNIT_TYPE, T("Quorel Type 5400"));
    set(IDC_SERIAL, QString::number(blocks.unitId.serialNumber));
    set(IDC_FIRMWARE, blocks.unitId.firmwareVersion);
    set(IDC_FILE, FileNameText(blocks.link.configFileName, blocks.link.sourceRevision,
                               m_host && m_host->HasServiceFeature(1)));
    set(IDC_DATE, DateText(blocks.unitId.manufactureDate));
    set(IDC_LOG_USED, LogUsedText(std::uint32_t(blocks.opInfo.logMemoryUsed),
                                  std::uint32_t(blocks.hwConfig.logMemoryCapacity)));
}
