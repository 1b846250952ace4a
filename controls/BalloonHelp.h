#pragma once
// CBalloonHelp: the tray-mode balloon: a tool-tip-coloured window with a rounded body and a tail
// whose tip touches the program's icon in the notification area. It shows a title (with an optional
// icon and close box) and either a body text (optionally with a progress bar) or choice lines.
//
// Messages: "Range Progress" (wParam = low, lParam = high) and "Update Progress" (wParam = position)
// addressed to the balloon set its progress bar. A click on a choice line, or on a balloon without
// choice lines, hides the balloon and sends "Tray Menu Option" with the command id (4 for a plain
// balloon) to the owner window.
//
// Ownership: the balloon is a child object of its owner window, so it goes with the owner. Closing
// (time limit, close box, click, close event) only hides it (`IsActive` false); it is deleted by whoever
// holds it, once: the main frame keeps it in a `BalloonSlot` (guarded pointer), which deletes the
// previous balloon only when it is no longer active. User-interface thread only.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "platform/RegisteredMessage.h"

class CTextButton;
class QProgressBar;
class QPropertyAnimation;

class CBalloonHelp : public QWidget, public MessageReceiver
{
    Q_OBJECT
public:
    enum Option : unsigned
    {
        BalloonDeleteOnDestroy = 0x0200,
        BalloonShowsCloseBox = 0x0400,
        BalloonInnerShadow = 0x0800,
        BalloonTopmost = 0x1000,
        BalloonNoDropShadow = 0x2000,
        BalloonNoFadeIn = 0x4000,
        BalloonNoFadeOut = 0x8000,
    };
    static constexpr int kMaxChoices = 20;
    static constexpr int kChoiceIcon = 375;  // blue question mark beside each non-heading line
    // The smallest client size of a choice line; a line whose text needs more grows to fit it: wider,
    // up to half the work area, then taller (the installed stand-in for Arial may be wider or taller).
    static constexpr int kChoiceWidth = 180;
    static constexpr int kChoiceHeight = 30;
    static constexpr int kChoiceLeft = 40;
    static constexpr int kHeadingGap = 20;    // extra space after a heading line
    static constexpr int kCaptionButton = 18; // close box and scaled title icon, pixels
    static constexpr int kFadeMs = 200;
    static constexpr int kPlainClickCommand = 4; // "Tray Menu Option" id of a click on a plain balloon

    CBalloonHelp();
    ~CBalloonHelp() override;

    // Makes a balloon on the heap (icon `iconId` when non-zero, scaled to the caption button size) and
    // creates it with `options` | BalloonDeleteOnDestroy. `owner` null = the active window or the
    // first visible main window. The caller keeps the pointer (see BalloonSlot).
    static CBalloonHelp* ShowBalloon(const QString& title, const QString& text, QPoint anchor, int iconId,
                                     unsigned options, unsigned timeLimitMs, QWidget* owner = nullptr);
    // Creates and shows the window; false when no owner window can be found.
    bool CreateBalloon(const QString& title, const QString& text, QPoint anchor, unsigned options,
                       unsigned timeLimitMs, QWidget* owner = nullptr);

    // Appends a choice line (at most kMaxChoices; false beyond). A non-heading line gets icon 375.
    bool AddChoice(int commandId, const QString& text, bool heading);
    // Adds the progress bar, range 0 to 100.
    void AddProgressBar();
    bool IsActive() const { return m_active; }
    void SetCaptionFont(const QFont& font);
    void SetIconScaled(const QPixmap& icon, int width, int height);
    void SetTimeLimit(unsigned ms);
    // Hides the window and clears the active flag; the window stays, hidden. Repeated calls do nothing.
    void HideBalloon();
    void PlaceWindow();

    // Read back for the owner and tests.
    QWidget* Owner() const { return m_owner; }
    unsigned Options() const { return m_options; }
    unsigned TimeLimit() const { return m_timeLimit; }
    bool IsTimerActive() const { return m_closeTimer.isActive(); }
    QPoint Anchor() const { return m_anchor; }
    int Corner() const { return m_corner; }
    QPolygon Tail() const { return m_tail; }
    int ChoiceCount() const { return m_choices.size(); }
    CTextButton* Choice(int index) const;
    QProgressBar* ProgressBar() const { return m_progress; }
    bool IsChoiceMode() const { return m_choiceMode; }
    bool IsProgressMode() const { return m_progressMode; }
    QRect CloseBoxRect() const;
    QRect ClientRect() const;
    // Sizes of the caption and the body (measuring only).
    QSize LayoutCaption(QPainter* painter) const;
    QSize LayoutBody(QPainter* painter, int top) const;

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

    // The work area placements use (the available geometry of the screen nearest the anchor).
    // Tests may pin it; an empty rectangle returns to the screen's.
    static void SetWorkAreaOverride(const QRect& work);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    QRect workArea() const;
    // The client size of one choice line: at least kChoiceWidth x kChoiceHeight, and its whole text.
    QSize choiceLineSize(const CTextButton* line) const;
    void placeChildren();
    void onChoice(int commandId);
    void sendTrayOption(int commandId);

    QList<CTextButton*> m_choices;
    QProgressBar* m_progress = nullptr;
    unsigned m_options = 0;
    unsigned m_timeLimit = 0;
    QTimer m_closeTimer;
    QString m_text;
    QPoint m_anchor;
    QPixmap m_icon;
    QFont m_captionFont;
    QFont m_bodyFont;
    bool m_fontsSet = false;
    QColor m_background;
    QColor m_textColour;
    mutable QRect m_work;
    QRegion m_region;
    QPolygon m_tail;
    int m_corner = 0;
    int m_closeState = 0; // 0 at start; 2 released (hot), 3 pressed
    bool m_choiceMode = false;
    bool m_progressMode = false;
    bool m_active = true;
    QPointer<QWidget> m_owner;
    QPropertyAnimation* m_fade = nullptr;
};
