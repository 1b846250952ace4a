#pragma once
// The program's style: the style the toolkit chose (the desktop's, or the one named with -style),
// drawing everything as that style does, except that its standard icons are read when one is first
// drawn or measured instead of when they are asked for. Widgets ask for theirs as they are built (a
// tool bar its extension arrow, a page frame the icons of its window menu), and the toolkit reads such
// a picture by asking every image reader it has (GIF, ICO, JPEG, SVG, ...) whether it knows it: all of
// them were loaded before the main window could show, for pictures none of which the start draws.
//
// Thread rule: a style is used on the user-interface thread only.
#include <QProxyStyle>

class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // A style over `base`, which it owns (QStyleFactory::create of the application's style's name:
    // a new copy of the style the toolkit made).
    explicit ProgramStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
