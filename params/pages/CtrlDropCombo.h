#pragma once
// A drop-down list that notices whether Ctrl is held as its list opens: a page offers hidden entries
// (for example the backlight's "On") only then. The page's hook runs just before the list shows, with
// the Ctrl state, and may change the entries.
// Thread rule: user-interface thread only.

#include <functional>

#include <QComboBox>

class CCtrlDropCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CCtrlDropCombo(QWidget* parent = nullptr);

    void SetDropHook(std::function<void(bool ctrlHeld)> hook) { m_hook = std::move(hook); }
    // Whether Ctrl was held the last time the list opened.
    bool WasCtrlHeld() const { return m_ctrlHeld; }
    // What showPopup does before the list shows (tests call it with the state they want).
    void OnDropDown(bool ctrlHeld);

    void showPopup() override;

private:
    std::function<void(bool)> m_hook;
    bool m_ctrlHeld = false;
};
