#pragma once
// The self-closing message box: a small modal box with a title, a centred text and an optional icon,
// no buttons, that closes itself after "Miscellaneous"/"Message Display Time" seconds.
//
// Constructing the object is the whole use: the constructor shows the box modally and returns when it
// has closed (timer, Enter or Escape). Callers translate their own texts.
//
// With a non-zero `time` nothing is shown: the box becomes an invisible modal pause of `time`
// milliseconds that keeps the event loop running while input to the other windows is blocked.
//
// Controls: text 1511, icon 1678. Icons: 368 done, 370 incorrect code, 374 printing, 378 service
// mode; 0 none. User-interface thread only.

#include <functional>

#include <QDialog>
#include <QString>

class SCDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTextId = 1511;
    static constexpr int kIconId = 1678;
    static constexpr int kMaxDisplaySeconds = 3600;

    SCDlg(QString text, QString caption, unsigned time = 0, unsigned iconId = 0, QWidget* parent = nullptr);
    ~SCDlg() override;

    // How long the box stays: `time` when non-zero, else the profile setting in seconds, where a
    // negative setting counts as 0 and a setting above kMaxDisplaySeconds as that many seconds.
    static int DisplayMilliseconds(unsigned time, int settingSeconds);

    // The function that gives a window the language's interface font; the application installs it.
    static void SetLanguageFontHook(std::function<void(QWidget*)> hook);

protected:
    void timerEvent(QTimerEvent* event) override;
    // Enter ends the box as OK, Escape as Cancel, before the timer.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();

    QString m_text;
    QString m_caption;
    unsigned m_time;
    unsigned m_iconId;
    int m_timerId = 0;
};
