#pragma once
// CMainClient: the area behind the page and graph windows. It is painted white whatever the style's
// workspace colour, and when it is resized it puts the comms bar back in place (the resize hook),
// which the main frame skips while it is closing.
// Thread rule: user-interface thread only.

#include <functional>

#include <QMdiArea>

class CMainClient : public QMdiArea
{
    Q_OBJECT
public:
    explicit CMainClient(QWidget* parent = nullptr);

    // Called after every resize; the main frame re-docks its comms bar here.
    void SetResizeHook(std::function<void()> hook) { m_resizeHook = std::move(hook); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_resizeHook;
};
