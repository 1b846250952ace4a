#include "controls/BalloonHelp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include "controls/BalloonGeometry.h"
#include "controls/ResourceIcon.h"
#include "controls/TextButton.h"
#include "tables/AppMessages.h"

namespace {

QRect g_workOverride;

// The main window or its active pop-up, as the owner of a window without a parent.
QWidget* safeOwner()
{
    if (QWidget* active = QApplication::activeWindow()) {
        if (!qobject_cast<CBalloonHelp*>(active))
            return active->window();
    }
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    for (QWidget* w : tops) {
        if (w->isVisible() && !qobject_cast<CBalloonHelp*>(w) && !(w->windowFlags() & Qt::ToolTip))
            return w;
    }
    return nullptr;
}

QPainterPath regionPath(const QPolygon& tail, int width, int bodyTop, int bodyBottom)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0, bodyTop, width, bodyBottom - bodyTop), 12, 12);
    QPainterPath triangle;
    triangle.addPolygon(QPolygonF(tail));
    triangle.closeSubpath();
    return body.united(triangle);
}

} // namespace

CBalloonHelp::CBalloonHelp() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QPalette tip = QToolTip::palette();
    m_background = tip.color(QPalette::ToolTipBase);
    m_textColour = tip.color(QPalette::ToolTipText);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &CBalloonHelp::HideBalloon);
    setMouseTracking(true);
}

CBalloonHelp::~CBalloonHelp() = default;

void CBalloonHelp::SetWorkAreaOverride(const QRect& work)
{
    g_workOverride = work;
}

CBalloonHelp* CBalloonHelp::ShowBalloon(const QString& title, const QString& text, QPoint anchor, int iconId,
                                        unsigned options, unsigned timeLimitMs, QWidget* owner)
{
    auto* balloon = new CBalloonHelp;
    if (iconId != 0) {
        const QPixmap icon = LoadIconResource(iconId, QSize(kCaptionButton, kCaptionButton));
        if (!icon.isNull())
            balloon->SetIconScaled(icon, kCaptionButton, kCaptionButton);
    }
    balloon->CreateBalloon(title, text, anchor, options | BalloonDeleteOnDestroy, timeLimitMs, owner);
    return balloon;
}

bool CBalloonHelp::CreateBalloon(const QString& title, const QString& text, QPoint anchor, unsigned options,
                                 unsigned timeLimitMs, QWidget* owner)
{
    m_text = text;
    m_anchor = anchor;
    m_options = options;
    m_timeLimit = timeLimitMs;
    m_owner = owner ? owner->window() : safeOwner();
    if (!m_owner)
        return false;
    if (!m_fontsSet) {
        m_bodyFont = QApplication::font();
        m_captionFont = m_bodyFont;
        m_captionFont.setWeight(QFont::Bold);
        m_fontsSet = true;
    }
    if (!QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) ||
        !QApplication::isEffectEnabled(Qt::UI_FadeTooltip))
        m_options |= BalloonNoFadeIn | BalloonNoFadeOut;
    Qt::WindowFlags flags = Qt::ToolTip | Qt::FramelessWindowHint;
    if (m_options & BalloonTopmost)
        flags |= Qt::WindowStaysOnTopHint;
    // A child object of the owner: it goes with the owner's window (delete-on-destroy).
    setParent(m_owner, flags);
    setWindowTitle(title);
    PlaceWindow();
    if (!(m_options & BalloonNoFadeIn)) {
        setWindowOpacity(0.0);
        show();
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(kFadeMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
    if (m_timeLimit != 0)
        m_closeTimer.start(int(qMin<unsigned>(m_timeLimit, unsigned(INT_MAX))));
    return true;
}

bool CBalloonHelp::AddChoice(int commandId, const QString& text, bool heading)
{
    if (m_choices.size() >= kMaxChoices)
        return false;
    m_choiceMode = true;
    auto* line = new CTextButton(text, commandId, this);
    line->setGeometry(0, 0, kChoiceWidth, kChoiceHeight);
    line->SetHeading(heading);
    if (!heading)
        line->SetChoiceIcon(kChoiceIcon, 16, 16);
    line->SetBackColor(m_background);
    connect(line, &CTextButton::chosen, this, &CBalloonHelp::onChoice);
    line->show();
    m_choices.append(line);
    PlaceWindow();
    return true;
}

void CBalloonHelp::AddProgressBar()
{
    if (m_progress)
        return;
    m_progressMode = true;
    m_progress = new QProgressBar(this);
    m_progress->setGeometry(0, 0, kChoiceWidth, kChoiceHeight);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->show();
    PlaceWindow();
}

CTextButton* CBalloonHelp::Choice(int index) const
{
    return index >= 0 && index < m_choices.size() ? m_choices.at(index) : nullptr;
}

void CBalloonHelp::SetCaptionFont(const QFont& font)
{
    if (!m_fontsSet) {
        m_bodyFont = QApplication::font();
        m_fontsSet = true;
    }
    m_captionFont = font;
    if (m_owner)
        PlaceWindow();
}

void CBalloonHelp::SetIconScaled(const QPixmap& icon, int width, int height)
{
    if (icon.isNull() || width <= 0 || height <= 0) {
        m_icon = QPixmap();
    } else {
        // Drawn on the balloon's background, then stretched smoothly to the wanted size.
        QPixmap base(icon.size());
        base.fill(m_background);
        {
            QPainter p(&base);
            p.drawPixmap(0, 0, icon);
        }
        m_icon = base.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (m_owner)
        PlaceWindow();
}

void CBalloonHelp::SetTimeLimit(unsigned ms)
{
    m_timeLimit = ms;
}

void CBalloonHelp::HideBalloon()
{
    if (!m_active)
        return;
    m_active = false;
    m_closeTimer.stop();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (!(m_options & BalloonNoFadeOut) && isVisible()) {
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(kFadeMs);
        fade->setStartValue(windowOpacity());
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, this, &QWidget::hide);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        hide();
    }
}

QRect CBalloonHelp::workArea() const
{
    if (!m_work.isEmpty())
        return m_work;
    if (!g_workOverride.isEmpty()) {
        m_work = g_workOverride;
    } else {
        QScreen* screen = QGuiApplication::screenAt(m_anchor);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        m_work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    }
    return m_work;
}

QSize CBalloonHelp::LayoutCaption(QPainter* painter) const
{
    const QRect client = ClientRect();
    QRect textArea(0, 0, client.width(), client.height());
    int w = 0, h = 0;
    if (!m_icon.isNull()) {
        w += m_icon.width();
        h = qMax(h, m_icon.height());
        if (painter)
            painter->drawPixmap(0, 0, m_icon);
        textArea.setLeft(textArea.left() + m_icon.width());
    }
    if (m_options & BalloonShowsCloseBox) {
        if (w > 0)
            w += 8;
        w += kCaptionButton;
        h = qMax(h, kCaptionButton);
        if (painter) {
            const QRect box = CloseBoxRect().translated(-client.topLeft());
            QStyle::StandardPixmap sp = QStyle::SP_TitleBarCloseButton;
            const QPixmap cross = style()->standardIcon(sp).pixmap(box.size());
            if (m_closeState >= 2) {
                painter->setPen(m_textColour);
                painter->setBrush(m_closeState == 3 ? m_background.darker(120) : m_background.lighter(110));
                painter->drawRect(box.adjusted(0, 0, -1, -1));
            }
            painter->drawPixmap(box.topLeft(), cross);
        }
        textArea.setRight(textArea.right() - kCaptionButton);
        textArea.setTop(textArea.top() + 1);
    }
    const QString title = windowTitle();
    if (!title.isEmpty()) {
        if (w > 0)
            w += 8;
        const QFontMetrics fm(m_captionFont);
        const QSize s = fm.size(Qt::TextSingleLine | Qt::TextExpandTabs, title);
        w += s.width();
        h = qMax(h, s.height());
        if (painter) {
            painter->setFont(m_captionFont);
            painter->setPen(m_textColour);
            painter->drawText(
                textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, title);
        }
    }
    return QSize(w, h);
}

QSize CBalloonHelp::LayoutBody(QPainter* painter, int top) const
{
    const QRect work = workArea();
    const int bodyWidth = work.width() - work.width() / 2;
    if (m_choiceMode) {
        if (m_choices.isEmpty())
            return QSize(10, 10);
        int y = top;
        int width = kChoiceWidth;
        for (const CTextButton* line : m_choices) {
            const QSize size = choiceLineSize(line);
            width = qMax(width, size.width());
            y += size.height();
            if (line->IsHeading())
                y += kHeadingGap;
        }
        return QSize(kChoiceLeft + width, y - top);
    }
    QSize text(0, 0);
    if (!m_text.isEmpty()) {
        const QFontMetrics fm(m_bodyFont);
        text =
            fm.boundingRect(QRect(0, top, bodyWidth, 100000), Qt::TextWordWrap | Qt::TextExpandTabs, m_text)
                .size();
    }
    if (painter && !m_text.isEmpty()) {
        painter->setFont(m_bodyFont);
        painter->setPen(m_textColour);
        painter->drawText(QRect(QPoint(0, top), text), Qt::TextWordWrap | Qt::TextExpandTabs, m_text);
    }
    return QSize(text.width(), text.height() + (m_progress ? 40 : 20));
}

QSize CBalloonHelp::choiceLineSize(const CTextButton* line) const
{
    const QFontMetrics fm(CTextButton::LineFont());
    const int left = line->TextLeft();
    const int limit = qMax(kChoiceWidth, workArea().width() / 2 - kChoiceLeft);
    // One line when it fits within the limit (a pixel spare for rounding of the advance)...
    const int width = qBound(kChoiceWidth, left + fm.horizontalAdvance(line->text()) + 1, limit);
    // ...else the text wraps within the limit, and the line is as tall as the wrapped text.
    const int textHeight = fm.boundingRect(QRect(0, 0, width - left, 100000),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line->text())
                               .height();
    return QSize(width, qMax(kChoiceHeight, textHeight));
}

void CBalloonHelp::placeChildren()
{
    const QRect client = ClientRect();
    const int top = LayoutCaption(nullptr).height() + 8;
    if (m_choiceMode) {
        int y = top;
        for (CTextButton* line : std::as_const(m_choices)) {
            const QSize size = choiceLineSize(line);
            line->setGeometry(client.x() + kChoiceLeft, client.y() + y, size.width(), size.height());
            y += size.height() + (line->IsHeading() ? kHeadingGap : 0);
        }
    }
    if (m_progress) {
        QSize text(0, 0);
        if (!m_text.isEmpty()) {
            const QRect work = workArea();
            text = QFontMetrics(m_bodyFont)
                       .boundingRect(QRect(0, 0, work.width() - work.width() / 2, 100000),
                                     Qt::TextWordWrap | Qt::TextExpandTabs, m_text)
                       .size();
        }
        m_progress->setGeometry(client.x(), client.y() + top + text.height() + 10, text.width(), 20);
    }
}

QRect CBalloonHelp::ClientRect() const
{
    return BalloonClientRect(size(), m_corner);
}

QRect CBalloonHelp::CloseBoxRect() const
{
    const QRect client = ClientRect();
    return QRect(client.x() + client.width() - kCaptionButton, client.y() - 4, kCaptionButton,
                 kCaptionButton);
}

void CBalloonHelp::PlaceWindow()
{
    m_work = QRect();
    const QSize caption = LayoutCaption(nullptr);
    const QSize body = LayoutBody(nullptr, 0);
    const QSize client(qMax(caption.width(), body.width()), caption.height() + body.height() + 8);
    const BalloonPlacement placed = PlaceBalloon(BalloonWindowSize(client), m_anchor, workArea());
    m_corner = placed.corner;
    m_tail = placed.tail;
    setGeometry(placed.window);
    const QPainterPath path = regionPath(m_tail, placed.window.width(), placed.bodyTop, placed.bodyBottom);
    const QRegion region(path.toFillPolygon().toPolygon());
    if (region != m_region) {
        m_region = region;
        setMask(region);
        update();
    }
    placeChildren();
}

void CBalloonHelp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    const QRect client = ClientRect();
    const int bodyTop = (m_corner == kUpperRight || m_corner == kUpperLeft) ? 20 : 0;
    const int bodyBottom = bodyTop == 20 ? height() : height() - 20;
    const QPainterPath outline = regionPath(m_tail, width(), bodyTop, bodyBottom);
    if (m_options & BalloonInnerShadow) {
        const QColor light(m_background.red() / 3 + 170, m_background.green() / 3 + 170,
                           m_background.blue() / 3 + 170);
        const QColor dark(2 * (m_background.red() / 3) + m_textColour.red() / 3,
                          2 * (m_background.green() / 3) + m_textColour.green() / 3,
                          2 * (m_background.blue() / 3) + m_textColour.blue() / 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(light, 2));
        p.drawPath(outline.translated(1, 1));
        p.setPen(QPen(dark, 2));
        p.drawPath(outline.translated(-1, -1));
    }
    p.setPen(QPen(m_textColour, 1));
    p.drawPath(outline);
    p.translate(client.topLeft());
    const int captionHeight = LayoutCaption(&p).height();
    LayoutBody(&p, captionHeight + 8);
}

void CBalloonHelp::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (m_options & BalloonShowsCloseBox) &&
        CloseBoxRect().contains(event->position().toPoint())) {
        m_closeState = 3;
        update(CloseBoxRect());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CBalloonHelp::mouseMoveEvent(QMouseEvent* event)
{
    if (m_options & BalloonShowsCloseBox) {
        const bool inside = CloseBoxRect().contains(event->position().toPoint());
        int state = inside ? 2 : 1;
        if (m_closeState == 3 && (event->buttons() & Qt::LeftButton))
            state = 3;
        if (state != m_closeState && m_closeState != 3) {
            m_closeState = state;
            update(CloseBoxRect());
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CBalloonHelp::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (m_closeState == 3) {
        m_closeState = 2;
        update(CloseBoxRect());
        if (CloseBoxRect().contains(event->position().toPoint()))
            HideBalloon();
        return;
    }
    if (!m_choiceMode) {
        QPointer<CBalloonHelp> self(this);
        sendTrayOption(kPlainClickCommand);
        if (self)
            close();
    }
}

void CBalloonHelp::closeEvent(QCloseEvent* event)
{
    // Closing only hides the balloon; its holder deletes it.
    event->ignore();
    HideBalloon();
}

void CBalloonHelp::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QWidget::customEvent(event);
}

LPARAM_T CBalloonHelp::onRegisteredMessage(const RegisteredMessage& message)
{
    if (!m_progress)
        return 0;
    if (message.id == msg::RangeProgress)
        m_progress->setRange(int(message.wParam), int(message.lParam));
    else if (message.id == msg::UpdateProgress)
        m_progress->setValue(int(message.wParam));
    return 0;
}

void CBalloonHelp::onChoice(int commandId)
{
    QPointer<CBalloonHelp> self(this);
    close();
    if (self)
        sendTrayOption(commandId);
}

void CBalloonHelp::sendTrayOption(int commandId)
{
    if (m_owner)
        SendRegisteredMessage(m_owner, msg::TrayMenuOption, WPARAM_T(commandId), 0);
}
