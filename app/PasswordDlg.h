#pragma once
// The "Service Password" box: a hidden-text edit field 1415, OK and Cancel. The entered code is never
// logged or shown; TakePassword hands it over and clears the field.

#include <QDialog>

class QLineEdit;

class CPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPasswordId = 1415;

    explicit CPasswordDlg(QWidget* parent = nullptr);
    ~CPasswordDlg() override;

    QString TakePassword();

private:
    void OnInitDialog();
    QLineEdit* m_edit = nullptr;
};
