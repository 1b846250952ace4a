#include "params/pages/ConfigManufactureCorvelle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigManufacture5400.h"
#include "params/pages/PageControls.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

using PageControls::T;

const char kUnsupported[] = "The Instrument Type is not supported by Trelvix-G";

QString FirmwareInUse(const ConfigDocCore& doc)
{
    const QString link =
        LinkNames::LinkOverIrDA() ? LinkNames::LinkIrFirmwareText() : LinkNames::LinkBtFirmwareText();
    return link.isEmpty() ? doc.CorvelleBlocks().hwConfig.firmwareVersion : link;
}

std::array<int, 8> SerialDigitsOf(const CorvelleHWConfigBlock& hw)
{
    const QDate made = hw.date.isValid() ? hw.date.toQDateTime().date() : QDate();
    return CorvelleSerialDigits(made.isValid(), made.month(), made.year(), std::uint32_t(hw.serialNumber));
}

std::int64_t LogUsedOf(const ConfigDocCore::CorvelleSet& blocks)
{
    return CorvelleLogUsedPercent(std::uint32_t(blocks.opInfo.operatingCounter[1]),
                                  std::uint32_t(blocks.hwConfig.hardwareValue1),
                                  std::uint32_t(blocks.hwConfig.hardwareValue2));
}

} // namespace

CConfigManufactureCorvelle::CConfigManufactureCorvelle(QWidget* parent)
    : CConfigManufacture(kTemplateId, T("Manufacturing"), parent)
{
    BuildRows();
    auto* grid = qobject_cast<QGridLayout*>(layout()->itemAt(0)->layout());
    auto* modelLabel = new QLabel(T("Model"), this);
    auto* model = new QLabel(T("Unknown"), this);
    model->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetControlId(modelLabel, IDC_MODEL_LABEL);
    SetControlId(model, IDC_MODEL);
    grid->addWidget(modelLabel, grid->rowCount(), 0);
    grid->addWidget(model, grid->rowCount() - 1, 1);
    FindControlAs<QLabel>(this, IDC_FILE)->setText(T("Unknown"));

    m_testReport = new QPushButton(T("K7_Tlm Test Report"), this);
    SetControlId(m_testReport, IDC_TEST_REPORT);
    m_testReport->hide();
    auto* row = new QHBoxLayout;
    row->addWidget(m_testReport);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
    connect(m_testReport, &QPushButton::clicked, this, &CConfigManufactureCorvelle::OnTestReport);
}

QString CConfigManufactureCorvelle::UnitTypeText(CorvelleGroup group)
{
    switch (group) {
    case CorvelleGroup::K7:
        return T("Quorel Type K7");
    case CorvelleGroup::Tlm:
        return T("Quorel Type Tlm");
    case CorvelleGroup::NX:
        return T("Quorel Low Range");
    case CorvelleGroup::None:
        break;
    }
    return {};
}

K7TestSummary CConfigManufactureCorvelle::MakeSummary(const ConfigDocCore& doc, CorvelleGroup group,
                                                      const QString& firmware)
{
    const ConfigDocCore::CorvelleSet& b = doc.CorvelleBlocks();
    const QString tabs = QStringLiteral("\t\t\t");
    K7TestSummary s;
    s.cfgFileName = QStringLiteral("CFG File Name:") + tabs + b.hwConfig.hardwareText;
    s.calibrationDate = QStringLiteral("Calibration Date:") + tabs +
                        CConfigManufacture5400::DateText(b.chCal.calibrationDate[1]);
    s.serialDigits = CorvelleSerialText(SerialDigitsOf(b.hwConfig));
    s.serialNumber = QStringLiteral("Serial Number:") + tabs + s.serialDigits;
    s.sensorType = QStringLiteral("Sensor Type: 28-1") + tabs + QString::number(b.chConfig.sensorCode);
    s.firmwareVersion = QStringLiteral("Firmware Version:") + tabs + firmware;
    s.memoryStatus = QStringLiteral("Memory Status:") + tabs + QStringLiteral("%1%").arg(LogUsedOf(b));
    s.calibrationLevel =
        QStringLiteral("Calibration Level:") + tabs + QString::number(b.user.calibrationLevel);
    if (IsTelemetryGroup(group)) {
        s.apn = b.commu.apn;
        s.simUser = b.commu.simUser;
        s.simPassword = b.commu.simPassword;
        s.simPin = b.commu.simPin;
    }
    return s;
}

QString CConfigManufactureCorvelle::ValueText(int controlId) const
{
    const auto* label = FindControlAs<QLabel>(this, controlId);
    return label ? label->text() : QString();
}

bool CConfigManufactureCorvelle::IsControlShown(int controlId) const
{
    const auto* widget = FindControlAs<QWidget>(this, controlId);
    return widget && !widget->isHidden();
}

void CConfigManufactureCorvelle::OnSetActive()
{
    m_testReport->setVisible(
        Profile::GetInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 0) == 1);
    if (!m_document)
        return;
    const ConfigDocCore::CorvelleSet& b = m_document->CorvelleBlocks();
    m_unsupported = b.hwConfig.unitVariant == CorvelleHWConfigBlock::kVariantUnsupported;
    if (m_unsupported) {
        Prompt::current().information(T(kUnsupported));
        RefuseActivation();
        return;
    }
    if (b.hwConfig.unitVariant == CorvelleHWConfigBlock::kVariantLowRangeNx) {
        if (LinkNames::LinkOverIrDA())
            LinkNames::SetLinkModelName(QStringLiteral("NX"));
        else
            LinkNames::SetLinkBtDeviceName(QStringLiteral("QR NX"));
    }
    if (CorvelleKindName().isEmpty()) {
        // No unit discovered (a parameter file opened): taken as a Tlm over infrared.
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName(QStringLiteral("Tlm"));
    }
    const auto set = [this](int id, const QString& text) { FindControlAs<QLabel>(this, id)->setText(text); };
    set(IDC_UNIT_TYPE, UnitTypeText(CorvelleCurrentGroup()));
    set(IDC_FIRMWARE, FirmwareInUse(*m_document));
    set(IDC_FILE, b.chConfig.channelText);
    set(IDC_MODEL, b.hwConfig.hardwareText);
    set(IDC_DATE, CConfigManufacture5400::DateText(b.hwConfig.date));
    set(IDC_SERIAL, CorvelleSerialText(SerialDigitsOf(b.hwConfig)));
    set(IDC_LOG_USED, QStringLiteral("%1%").arg(LogUsedOf(b)));
    FindControlAs<QLabel>(this, IDC_MODEL_LABEL)->show();
    FindControlAs<QLabel>(this, IDC_MODEL)->show();
    m_calibrationLevel = b.user.calibrationLevel;
}

void CConfigManufactureCorvelle::OnTestReport()
{
    if (!m_document)
        return;
    if (m_document->CorvelleBlocks().hwConfig.unitVariant == CorvelleHWConfigBlock::kVariantUnsupported) {
        Prompt::current().information(T(kUnsupported));
        return;
    }
    const K7TestSummary summary = MakeSummary(*m_document, CorvelleCurrentGroup(), ValueText(IDC_FIRMWARE));
    if (K7TestReportHost* host = K7TestReportHost::Installed())
        host->ShowK7TestReport(this, summary);
}
