#pragma once
// The please-wait box of long operations, with an optional Cancel button. Shown modelessly by
// parameter writes, FTP transfers, tabulated views and the telemetry hand-off (the owner polls
// IsCancelled and closes the box with accept() or reject()), or modally by the serial port search.
//
// Controls: text 1512, Cancel button 1562, icon 1678 (hidden until ShowIcon), progress bar 1227.
// A registered "Close Dialog" ends the box as accepted. Thread rule: user-interface thread only.

#include <QDialog>
#include <QIcon>
#include <QString>

#include "platform/RegisteredMessage.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CCommsMsgDlg : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    CCommsMsgDlg(QWidget* parent, const QString& message, const QString& caption, bool showCancel);

    // Stores the text, sets the caption and shows the text in control 1512.
    void SetTexts(const QString& message, const QString& caption);
    // Shows `icon` in control 1678.
    void ShowIcon(const QIcon& icon);
    // Called by owners during transfers; does nothing.
    void Tick() {}

    // Set by the Cancel button; stays set once set.
    bool IsCancelled() const { return m_cancelled; }
    QString MessageText() const { return m_message; }
    QString Caption() const { return m_caption; }
    QProgressBar* Progress() const { return m_progress; }

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

protected:
    void customEvent(QEvent* event) override;

private:
    void OnInitDialog();
    void OnCancel();

    QString m_message;
    bool m_cancelled = false;
    QString m_caption;
    bool m_showCancel = false;

    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_icon = nullptr;
    QProgressBar* m_progress = nullptr;
};
