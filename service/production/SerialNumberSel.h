#pragma once
// "Enter Serial Number..." (template 382): asks for the serial number on the unit's label. The edit
// (1415) takes whole numbers only and starts at 5555; OK stays disabled while the entry is no number.
// User-interface thread only.

#include <QDialog>

class QLineEdit;
class QPushButton;

class SerialNumberSel : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDC_NUMBER = 1415
    };
    explicit SerialNumberSel(QWidget* parent = nullptr);
    int Number() const;
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
};
