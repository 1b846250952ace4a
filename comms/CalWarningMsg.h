#pragma once
// The calibration-due warning the start page shows after connecting, with a check box that
// silences it: closing with the box ticked stores 0 in the warning's profile value, unticked 1.
//
// Controls: Close button 1 (default), check box 1494, text 1493. Thread rule: user-interface thread.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

class CCalWarningMsg : public QDialog
{
    Q_OBJECT
public:
    // Warning kinds.
    enum Kind
    {
        UserCalibration = 0,
        FactoryCalibration = 1
    };

    explicit CCalWarningMsg(QWidget* parent = nullptr);

    // Set by the caller before the box is shown.
    void SetMessageText(const QString& text) { m_messageText = text; }
    // 0 user calibration ("Communications"/"User cal warning"), 1 factory calibration
    // ("Communications"/"Factory cal warning"), any other value writes nothing.
    void SetWarningKind(int kind) { m_kind = kind; }

    // Fills the texts; runs once, when the box is first shown (or when called directly).
    void OnInitDialog();
    // The Close button: writes the profile value for the kind and closes the box.
    void OnOK();

    void setVisible(bool visible) override;

private:
    QString m_shownText;
    bool m_doNotShow = false;
    QString m_messageText;
    int m_kind = -1;
    bool m_initialised = false;

    QPushButton* m_close = nullptr;
    QCheckBox* m_check = nullptr;
    QLabel* m_text = nullptr;
};
