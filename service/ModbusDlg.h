#pragma once
// CModbusDlg (template 284, "Modbus"): a modeless tool window of the service page that reads or
// writes up to eight consecutive one-byte registers of the connected 5300 from a base register,
// through the comms object's single-register operations. Created hidden with the page; "Do Modbus"
// shows it, "Close" hides it. The "Modbus" button follows the connection state the page reports.
//
// Any "Comms Finished" that reaches the dialog is checked as a Modbus TCP reply frame held in
// ReplyFrame() (modbusdlg::CheckReplyFrame).
// Thread rule: user-interface thread only.

#include <array>

#include <QDialog>
#include <boost/shared_ptr.hpp>

#include "platform/RegisteredMessage.h"
#include "service/ModbusRules.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class ServiceHost;

class CModbusDlg : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    enum
    {
        IDD = 284,
        IDC_BASE = 1415,
        IDC_READ = 1420,
        IDC_WRITE = 1421,
        IDC_MODBUS = 1636,
        IDC_CLOSE = 1
    };
    static constexpr std::array<int, 8> kCheckIds{1627, 1628, 1629, 1630, 1631, 1632, 1633, 1634};
    static constexpr std::array<int, 8> kDataIds{1416, 1604, 1605, 1606, 1607, 1608, 1614, 1615};
    static constexpr std::array<int, 8> kResultIds{1609, 1610, 1617, 1611, 1616, 1612, 1613, 1618};

    explicit CModbusDlg(ServiceHost* host, QWidget* parent = nullptr);
    ~CModbusDlg() override;

    void EnableModbusButton(bool enable);
    void UpdateRegisterColumns();
    void OnColumnCheck(int column);
    void OnModbus();
    void TransferRegisters(int base, int count, bool read);

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

    // The reply frame a raw request of the comms object fills.
    const boost::shared_ptr<QByteArray>& ReplyFrame() const { return m_replyFrame; }

    // ---- Controls, for the page and tests.
    QLineEdit* BaseEdit() const { return m_base; }
    QPushButton* ColumnCheck(int k) const { return m_checks[k]; }
    QLineEdit* DataEdit(int k) const { return m_data[k]; }
    QLineEdit* ResultEdit(int k) const { return m_results[k]; }
    QRadioButton* ReadRadio() const { return m_read; }
    QRadioButton* WriteRadio() const { return m_write; }
    QPushButton* ModbusButton() const { return m_modbus; }
    int ColumnCount() const { return modbusdlg::ColumnCount(m_columns); }

protected:
    void customEvent(QEvent* event) override;

private:
    int BaseRegister() const;
    void ShowResult(int k, int value);
    // Empties the results of columns `from` to `count` - 1 (a transfer that failed before reading them).
    void ClearResults(int from, int count);

    ServiceHost* m_host;
    modbusdlg::Columns m_columns{true, false, false, false, false, false, false, false};
    QLineEdit* m_base = nullptr;
    std::array<QPushButton*, 8> m_checks{};
    std::array<QLineEdit*, 8> m_data{};
    std::array<QLineEdit*, 8> m_results{};
    QRadioButton* m_read = nullptr;
    QRadioButton* m_write = nullptr;
    QPushButton* m_modbus = nullptr;
    boost::shared_ptr<QByteArray> m_replyFrame{new QByteArray};
};
