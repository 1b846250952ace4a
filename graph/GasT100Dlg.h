#pragma once
// CGasT100Dlg (dialog 263, "T100 "): the response-time test's choice of trace and its applied (T100)
// gas concentration. The caller adds the trace names, presets m_selection and m_concentration (the
// ones remembered from the last test), runs DoModal and, on OK, reads both. A selection that is not
// below the number of names starts on the first trace. OK refuses a concentration that is not a
// number ("Enter a number.").

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QSpinBox;

class CGasT100Dlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 263;
    static constexpr int IDC_GAS = 1682;
    static constexpr int IDC_CONCENTRATION = 1415;
    static constexpr int IDC_HIDDEN = 1416;

    explicit CGasT100Dlg(QWidget* parent = nullptr);

    void AddName(const QString& name) { m_names << name; }
    QStringList m_names;
    int m_selection = 0;
    double m_concentration = 0;

    int DoModal();
    void OnInitDialog();
    void accept() override;

private:
    QComboBox* m_gas = nullptr;
    QLineEdit* m_value = nullptr;
    QSpinBox* m_hidden = nullptr;
};
