/*
 * Builds and runs the self-closing box: the constructor lays out the text and icon labels, arms
 * one timer and then blocks in exec() until the box ends. The timer or Enter accepts the box, and
 * Escape is left to QDialog's own handling. A non-zero time takes the invisible branch, which
 * skips the icon, the title, the font hook and the profile read. The font hook is shared by the
 * whole process and applied to each shown box.
 */
#include "controls/SCDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimerEvent>

#include "controls/ControlId.h"
#include "controls/ResourceIcon.h"
#include "platform/Profile.h"

namespace {

// A function-local static: it is shared by every box and stays empty until SetLanguageFontHook
// installs a hook.
std::function<void(QWidget*)>& fontHook()
{
    static std::function<void(QWidget*)> hook;
    return hook;
}

// Layout in pixels of the 208 x 65 dialog-unit template (1.5 px per horizontal unit, 1.625 per
// vertical unit at the template's 8-point font).
constexpr QRect kBox(0, 0, 312, 106);
constexpr QRect kTextRect(52, 11, 212, 83);
constexpr QRect kIconRect(10, 37, 32, 32);

} // namespace

SCDlg::SCDlg(QString text, QString caption, unsigned time, unsigned iconId, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), m_text(std::move(text)),
      m_caption(std::move(caption)), m_time(time), m_iconId(iconId)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    OnInitDialog();
    exec();
}

SCDlg::~SCDlg() = default;

int SCDlg::DisplayMilliseconds(unsigned time, int settingSeconds)
{
    // A non-zero time wins and is capped, so 5000000 ms becomes 3600000.
    if (time != 0)
        return time > unsigned(kMaxDisplaySeconds) * 1000u ? kMaxDisplaySeconds * 1000 : int(time);
    // A setting of -2 gives 0 and a setting of 1 gives 1000. A result of 0 arms a zero timer,
    // which closes the box at the next turn of the event loop.
    return qBound(0, settingSeconds, kMaxDisplaySeconds) * 1000;
}

void SCDlg::SetLanguageFontHook(std::function<void(QWidget*)> hook)
{
    fontHook() = std::move(hook);
}

void SCDlg::OnInitDialog()
{
    setFixedSize(kBox.size());
    auto* label = new QLabel(m_text, this);
    SetControlId(label, kTextId);
    label->setGeometry(kTextRect);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto* icon = new QLabel(this);
    SetControlId(icon, kIconId);
    icon->setGeometry(kIconRect);
    icon->hide();

    if (m_time != 0) {
        // An invisible modal pause: nothing reaches the screen.
        setAttribute(Qt::WA_DontShowOnScreen, true);
        setFixedSize(0, 0);
        move(0, 0);
        m_timerId = startTimer(DisplayMilliseconds(m_time, 0));
        return;
    }
    if (m_iconId > 0) {
        // A picture that does not load leaves the area empty but shown.
        icon->setPixmap(LoadIconResource(int(m_iconId & 0xFFFF), kIconRect.size()));
        icon->show();
    }
    if (fontHook())
        fontHook()(this);
    setWindowTitle(m_caption);
    if (fontHook())
        fontHook()(this);
    const int setting =
        Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 1);
    m_timerId = startTimer(DisplayMilliseconds(0, setting));
}

void SCDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId) {
        // The timer is killed before accepting so that it cannot fire again; any other timer is
        // passed on to QDialog.
        killTimer(m_timerId);
        m_timerId = 0;
        accept();
        return;
    }
    QDialog::timerEvent(event);
}

void SCDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
