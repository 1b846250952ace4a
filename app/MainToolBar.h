#pragma once
// CMainToolBar: the main toolbar. It is loaded from a toolbar resource (the button list of
// frame::ToolBarButtons), owns one button action per command id, and ignores right clicks (no context
// menu). Each button mirrors the enable and check state of the frame's command action of the same
// id; hiding a button (HideButton) never hides the menu item of that command. A click runs the command
// from the event loop, after the clicked button's own handling has ended (a command may reload the
// toolbar and so delete that button).
// Thread rule: user-interface thread only.

#include <QHash>
#include <QSet>
#include <QToolBar>

#include <vector>

class QAction;

class CMainToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CMainToolBar(QWidget* parent = nullptr);

    // Rebuilds the buttons of `buttons` (0 = separator); `command` gives the frame's action of an id.
    // Buttons hidden before keep their hidden state across loads. The list already loaded keeps its
    // buttons (their commands are the frame's, the same at every load): a window loads its toolbar
    // again when it gets the focus back, which can happen while a button's command still runs (a
    // dialog it opened hiding and showing), and a rebuild would destroy that button under its click.
    template <typename CommandOf> void Load(const std::vector<int>& buttons, CommandOf command)
    {
        if (!m_loaded.empty() && buttons == m_loaded)
            return;
        clearButtons();
        m_loaded = buttons;
        for (int id : buttons) {
            if (id == 0)
                addSeparator();
            else
                addButton(id, command(id));
        }
    }

    // The button of command `id`; null when the loaded toolbar has none.
    QAction* Button(int id) const { return m_buttons.value(id, nullptr); }
    QList<int> ButtonIds() const { return m_order; }
    void HideButton(int id);
    void ShowButton(int id);
    bool IsButtonHidden(int id) const { return m_hidden.contains(id); }

signals:
    void buttonHovered(int id);
    // The pointer left the toolbar: the tip of the button it was over no longer applies.
    void pointerLeft();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void clearButtons();
    void addButton(int id, QAction* command);

    std::vector<int> m_loaded; // the list the buttons were built from
    QHash<int, QAction*> m_buttons;
    QList<int> m_order;
    QSet<int> m_hidden;
};
