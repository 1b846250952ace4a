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

class QAction;

class CMainToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CMainToolBar(QWidget* parent = nullptr);

    // Rebuilds the buttons of `buttons` (0 = separator); `command` gives the frame's action of an id.
    // Buttons hidden before keep their hidden state across loads.
    template <typename CommandOf> void Load(const std::vector<int>& buttons, CommandOf command)
    {
        clearButtons();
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

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void clearButtons();
    void addButton(int id, QAction* command);

    QHash<int, QAction*> m_buttons;
    QList<int> m_order;
    QSet<int> m_hidden;
};
