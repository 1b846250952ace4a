#pragma once
// CInsertSN (dialog 422, "New Serial Num"): the serial number that the graph window's command 32995
// writes into gas 0's serial-number field. One unsigned-number box (1415), preset to m_serial (0 by
// default). OK refuses a text that is not a whole number from 0 to 4294967295, read in the user's
// locale ("Enter a positive integer."); on OK m_serial holds the number.

#include <cstdint>

#include <QDialog>

class QLineEdit;

class CInsertSN : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 422;
    static constexpr int IDC_SERIAL = 1415;

    explicit CInsertSN(QWidget* parent = nullptr);

    std::uint32_t m_serial = 0;

    int DoModal();
    void OnInitDialog();
    void accept() override;

    // The number a typed text gives in `locale`; false when it is not one.
    static bool ReadSerial(const QString& text, const QLocale& locale, std::uint32_t& serial);

private:
    QLineEdit* m_value = nullptr;
};
