#pragma once
// What an MDI child frame asks of the main window that holds it when the frame becomes active: the
// menu set of the frame's template on the menu bar, with the frame's captions on that set's top-level
// items. The main window alone changes the menu bar: it puts the set in place first and then labels
// that set, so a frame's captions never land on another frame's menus.
// Thread rule: user-interface thread only.

#include <QStringList>
#include <QWidget>

class FrameMenuHost
{
public:
    virtual ~FrameMenuHost() = default;

    // Puts menu set `menuResource` on the menu bar (made on first use), then gives the set's top-level
    // items `captions` in order (untranslated; the host translates them). Surplus captions are
    // ignored; items without a caption keep theirs.
    virtual void UseFrameMenu(int menuResource, const QStringList& captions) = 0;

    // The host of `frame`: its top-level window when that window is one, else null.
    static FrameMenuHost* Of(const QWidget* frame)
    {
        return frame ? dynamic_cast<FrameMenuHost*>(frame->window()) : nullptr;
    }
};
