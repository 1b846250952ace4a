#include "service/ModbusDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "platform/Prompt.h"
#include "service/ServiceHost.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace modbusdlg;

CModbusDlg::CModbusDlg(ServiceHost* host, QWidget* parent) : QDialog(parent), m_host(host)
{
    SetControlId(this, IDD);
    setWindowTitle(TranslateText(QStringLiteral("Modbus")));
    auto* outer = new QVBoxLayout(this);

    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(new QLabel(TranslateText(QStringLiteral("Base Add #")), this));
    m_base = new QLineEdit(QStringLiteral("32"), this);
    SetControlId(m_base, IDC_BASE);
    m_base->setValidator(new QIntValidator(0, 65535, m_base));
    m_base->setMaximumWidth(80);
    baseRow->addWidget(m_base);
    baseRow->addStretch();
    m_read = new QRadioButton(TranslateText(QStringLiteral("Read")), this);
    SetControlId(m_read, IDC_READ);
    m_write = new QRadioButton(TranslateText(QStringLiteral("Write")), this);
    SetControlId(m_write, IDC_WRITE);
    m_read->setChecked(true);
    auto* direction = new QButtonGroup(this);
    direction->addButton(m_read);
    direction->addButton(m_write);
    baseRow->addWidget(m_read);
    baseRow->addWidget(m_write);
    outer->addLayout(baseRow);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Data")), this), 1, 0);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Result")), this), 2, 0);
    for (int k = 0; k < kColumns; ++k) {
        m_checks[k] = new QPushButton(this);
        SetControlId(m_checks[k], kCheckIds[k]);
        m_checks[k]->setCheckable(true);
        m_checks[k]->setMinimumWidth(64);
        connect(m_checks[k], &QPushButton::clicked, this, [this, k] { OnColumnCheck(k); });
        m_data[k] = new QLineEdit(QStringLiteral("0"), this);
        SetControlId(m_data[k], kDataIds[k]);
        m_data[k]->setValidator(new QIntValidator(-2147483647, 2147483647, m_data[k]));
        m_results[k] = new QLineEdit(this);
        SetControlId(m_results[k], kResultIds[k]);
        m_results[k]->setReadOnly(true);
        grid->addWidget(m_checks[k], 0, k + 1);
        grid->addWidget(m_data[k], 1, k + 1);
        grid->addWidget(m_results[k], 2, k + 1);
    }
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_modbus = new QPushButton(TranslateText(QStringLiteral("Modbus")), this);
    SetControlId(m_modbus, IDC_MODBUS);
    auto* close = new QPushButton(TranslateText(QStringLiteral("Close")), this);
    SetControlId(close, IDC_CLOSE);
    buttons->addWidget(m_modbus);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    connect(m_modbus, &QPushButton::clicked, this, &CModbusDlg::OnModbus);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    // Initialisation: the button waits for a connected unit.
    m_modbus->setEnabled(false);
    UpdateRegisterColumns();
}

CModbusDlg::~CModbusDlg() = default;

void CModbusDlg::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QDialog::customEvent(event);
}

void CModbusDlg::EnableModbusButton(bool enable)
{
    m_modbus->setEnabled(enable);
}

int CModbusDlg::BaseRegister() const
{
    return m_base->text().toInt();
}

void CModbusDlg::UpdateRegisterColumns()
{
    const int base = BaseRegister();
    for (int k = 0; k < kColumns; ++k) {
        const bool on = m_columns[k];
        m_checks[k]->setChecked(on);
        m_checks[k]->setText(ColumnCaption(base, k, on));
        m_data[k]->setEnabled(on);
        m_results[k]->setEnabled(on);
    }
}

void CModbusDlg::OnColumnCheck(int column)
{
    m_columns = ApplyColumnCheck(m_columns, column, m_checks[column]->isChecked());
    UpdateRegisterColumns();
}

void CModbusDlg::OnModbus()
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    if (!comms || !RegisterUnitConnected(comms->IsUnitConnected(), comms->GetDeviceType())) {
        Prompt::current().warning(NotConnectedText());
        return;
    }
    UpdateRegisterColumns();
    TransferRegisters(BaseRegister(), ColumnCount(), m_read->isChecked());
}

void CModbusDlg::ShowResult(int k, int value)
{
    m_results[k]->setText(QString::number(value));
}

void CModbusDlg::ClearResults(int from, int count)
{
    for (int i = from; i < count && i < kColumns; ++i)
        m_results[i]->clear();
}

void CModbusDlg::TransferRegisters(int base, int count, bool read)
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    if (!comms)
        return;
    if (!read) {
        for (int i = 0; i < count && i < kColumns; ++i) {
            if (!comms->WriteRegister(base + i, m_data[i]->text().toInt() & 0xFF)) {
                // No read-back follows: the results of an earlier transfer no longer tell what the
                // registers hold.
                ClearResults(0, count);
                Prompt::current().warning(TranslateText(QStringLiteral("Modbus Unsuccessful")));
                return;
            }
        }
    }
    for (int i = 0; i < count && i < kColumns; ++i) {
        int value = 0;
        if (!comms->ReadRegister(base + i, value)) {
            // The registers read so far show their values; the rest show none rather than older ones.
            ClearResults(i, count);
            Prompt::current().warning(TranslateText(QStringLiteral("Modbus Unsuccessful!")));
            return;
        }
        ShowResult(i, value & 0xFF);
    }
}

LPARAM_T CModbusDlg::onRegisteredMessage(const RegisteredMessage& message)
{
    if (message.id == msg::CommsFailed) {
        Prompt::current().warning(TranslateText(QStringLiteral("MODBUS FAILED")));
        return 1;
    }
    if (message.id != msg::CommsFinished)
        return 0;
    const ReplyOutcome outcome = CheckReplyFrame(*m_replyFrame);
    switch (outcome.kind) {
    case ReplyOutcome::TooSmall:
        Prompt::current().warning(TranslateText(QStringLiteral("Modbus Error - result pakcet too small")));
        break;
    case ReplyOutcome::WriteDone:
        TransferRegisters(BaseRegister(), ColumnCount(), true);
        break;
    case ReplyOutcome::ReadValues:
        for (int i = 0; i < kColumns; ++i) {
            if (outcome.values[i])
                ShowResult(i, *outcome.values[i]);
        }
        break;
    case ReplyOutcome::Failed:
        Prompt::current().warning(TranslateText(QStringLiteral("Modbus Unsuccessful")));
        break;
    }
    return 1;
}
