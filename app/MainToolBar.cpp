#include "app/MainToolBar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMouseEvent>

#include "tables/Translation.h"

CMainToolBar::CMainToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("MainToolBar"));
    // The name the tool bar area's menu lists it by: the View menu's item for it, without its
    // mnemonic.
    setWindowTitle(TranslateText(QStringLiteral("&Toolbar")).remove(QLatin1Char('&')));
    setMovable(true);
    setFloatable(false);
    setIconSize(QSize(16, 15));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void CMainToolBar::clearButtons()
{
    for (QAction* a : actions()) {
        removeAction(a);
        if (m_buttons.key(a, 0) != 0 || a->isSeparator())
            a->deleteLater();
    }
    m_buttons.clear();
    m_order.clear();
    m_loaded.clear();
}

void CMainToolBar::addButton(int id, QAction* command)
{
    auto* button = new QAction(this);
    button->setData(id);
    m_buttons.insert(id, button);
    m_order.push_back(id);
    if (command) {
        const auto mirror = [button, command] {
            button->setEnabled(command->isEnabled());
            button->setCheckable(command->isCheckable());
            button->setChecked(command->isChecked());
        };
        mirror();
        button->setText(command->iconText());
        if (!command->icon().isNull())
            button->setIcon(command->icon());
        connect(command, &QAction::changed, button, mirror);
        // The command runs once the button's click handling has ended: a command that changes the
        // active window reloads this toolbar, and the boxes it shows run event loops that delete the
        // clicked button, which its release handling would otherwise go on using.
        connect(
            button, &QAction::triggered, command, [command] { command->trigger(); }, Qt::QueuedConnection);
    }
    connect(button, &QAction::hovered, this, [this, id] { emit buttonHovered(id); });
    button->setVisible(!m_hidden.contains(id));
    addAction(button);
}

void CMainToolBar::leaveEvent(QEvent* event)
{
    QToolBar::leaveEvent(event);
    emit pointerLeft();
}

void CMainToolBar::HideButton(int id)
{
    m_hidden.insert(id);
    if (QAction* b = Button(id))
        b->setVisible(false);
}

void CMainToolBar::ShowButton(int id)
{
    m_hidden.remove(id);
    if (QAction* b = Button(id))
        b->setVisible(true);
}

void CMainToolBar::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept(); // no context menu
}

void CMainToolBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QToolBar::mousePressEvent(event);
}
