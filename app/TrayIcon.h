#pragma once
// CTrayIcon: the program's icon in the notification area (id 128, tip "Trelvix"), in place of the
// shell's notify-icon calls: Notify adds, modifies or deletes it with the picture of an icon resource
// (128 normally, 429 while an instrument is connected) drawn at 16 x 16. A resource that does not
// load is drawn here instead (a round badge, green for 429), so the icon is never empty.
//
// Clicks on the icon come out as `activated` (Qt's activation reasons).
// Ownership: the QSystemTrayIcon is a child of this object; delete destroys it. User-interface thread.

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

class CTrayIcon : public QObject
{
    Q_OBJECT
public:
    enum Message : int
    {
        NIM_ADD = 0,
        NIM_MODIFY = 1,
        NIM_DELETE = 2,
    };
    static constexpr int kIconId = 128;
    static constexpr int kNormalIcon = 128;
    static constexpr int kConnectedIcon = 429;
    static constexpr int kTipLimit = 128; // characters of the tip

    explicit CTrayIcon(QObject* parent = nullptr);
    ~CTrayIcon() override;

    // Add: makes and shows the icon (false when it is already there). Modify: changes its picture
    // (false when there is no icon). Delete: hides and destroys it (false when there is none).
    bool Notify(int message, int iconResource);

    bool IsAdded() const { return m_icon != nullptr; }
    int IconResource() const { return m_iconResource; }
    QSystemTrayIcon* Icon() const { return m_icon; }

    // The 16 x 16 picture of resource `iconResource` (or its drawn stand-in).
    static QPixmap IconPicture(int iconResource);
    static QString TipText();

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);

private:
    QPointer<QSystemTrayIcon> m_icon;
    int m_iconResource = 0;
};
