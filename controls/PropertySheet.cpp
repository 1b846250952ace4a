#include "controls/PropertySheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/PropertyPage.h"
#include "controls/ScreenFit.h"

// The tab widget's frame: as large as the tab widget wants, and never needing more than `bound` (the
// screen's room for it), beyond which the pages scroll. Until a bound is set it asks exactly what the
// tab widget asks, so a sheet that fits looks as it would without it.
class CSheetScrollArea final : public QScrollArea
{
public:
    explicit CSheetScrollArea(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // Only a frame: a keyboard focus on it would show nothing, and there Ctrl+Tab, which the tab
        // widget inside hears, would change no page. Its pages still scroll to the focused control.
        setFocusPolicy(Qt::NoFocus);
    }
    void SetContent(QWidget* content)
    {
        setWidget(content);
        content->installEventFilter(this);
    }
    // False when the bound was already `bound`.
    bool SetBound(QSize bound)
    {
        if (bound == m_bound)
            return false;
        m_bound = bound;
        updateGeometry();
        return true;
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        const QSize wanted = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
        return m_bound.isValid() ? wanted.boundedTo(m_bound) : wanted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The tab widget's wishes changed (a page grew): the sheet's layout asks again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    QSize m_bound;
};

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_firstPage(firstPage)
{
    setWindowTitle(caption);
    m_scroll = new CSheetScrollArea(this);
    m_tabs = new QTabWidget;
    m_scroll->SetContent(m_tabs);
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_help = new QPushButton(tr("Help"), this);
    SetControlId(m_ok, 1);
    SetControlId(m_cancel, 2);
    SetControlId(m_help, 9);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    layout->addLayout(buttons);

    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::onTabChanged);
    connect(m_ok, &QPushButton::clicked, this, [this] { PressOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { PressCancel(); });
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page)
{
    page->m_sheet = this;
    m_pages.append(page);
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page, page->Title());
}

CPropertyPage* CPropertySheet::RemovePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return nullptr;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    m_pages.removeAt(index);
    page->setParent(nullptr);
    page->m_sheet = nullptr;
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    return page;
}

void CPropertySheet::SetEmbedded()
{
    m_embedded = true;
    setWindowFlags(Qt::Widget);
    m_ok->hide();
    m_cancel->hide();
    m_help->hide();
    m_tabs->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setDocumentMode(false);
    layout()->setContentsMargins(0, 0, 0, 0);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* target = GetPage(index);
    if (!target)
        return false;
    if (index == m_active)
        return true;
    if (CPropertyPage* leaving = GetActivePage(); leaving && !leaving->OnKillActive())
        return false;
    ActivateFrom(index);
    return true;
}

int CPropertySheet::ActivateFrom(int index)
{
    if (index < 0)
        return m_active;
    CPropertyPage* filled = nullptr;
    for (; index < m_pages.size(); ++index) {
        CPropertyPage* target = m_pages[index];
        filled = target;
        target->Create();
        m_active = index;
        {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(index);
        }
        target->m_activationRefused = false;
        target->OnSetActive();
        if (!target->m_activationRefused)
            break;
        target->m_activationRefused = false;
    }
    // Whether it came forward or every later page refused, the page now in front has just filled itself.
    if (filled)
        OnPageActivated(filled);
    return m_active;
}

void CPropertySheet::onTabChanged(int index)
{
    // The tab bar has already moved: put it back, then move through SetActivePage so the page being
    // left can refuse.
    if (m_switching)
        return;
    m_switching = true;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_active);
    }
    SetActivePage(index);
    m_switching = false;
}

void CPropertySheet::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    SetActivePage(m_firstPage);
}

int CPropertySheet::DoModal()
{
    OnInitDialog();
    if (m_ended)
        return result();
    return exec();
}

bool CPropertySheet::PressOk()
{
    if (m_ended)
        return false;
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return false;
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnOK();
    EndDialog(QDialog::Accepted);
    return true;
}

void CPropertySheet::PressCancel()
{
    if (!m_ended)
        EndDialog(QDialog::Rejected);
}

void CPropertySheet::EndDialog(int result)
{
    m_ended = true;
    done(result);
}

void CPropertySheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    queueFitToScreen();
    QWidget* top = fitWindow();
    if (!top || !top->isVisible() || !screen())
        return;
    // Moved only (FitToScreen bounds the size): never past the left or top edge, so that the title bar
    // and the first controls stay in reach.
    const QRect frame = top->frameGeometry();
    const QPoint to = FitFrameIntoArea(frame, screen()->availableGeometry()).topLeft();
    if (to != frame.topLeft())
        top->move(to);
}

QWidget* CPropertySheet::fitWindow() const
{
    // The sheet's own window, or the dialog it is embedded in; a sheet embedded in a page of the
    // main window (the parameter editor) leaves the main window alone.
    QWidget* top = window();
    return top == this || qobject_cast<QDialog*>(top) ? top : nullptr;
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An embedded sheet is laid out before its dialog is visible: the fit waits for the dialog.
    queueFitToScreen();
}

void CPropertySheet::queueFitToScreen()
{
    // The pages get at most the screen's room less the window frame, the margins and the buttons
    // (the sheet's own, or those of the dialog it is embedded in); beyond it they scroll instead of
    // pushing the window and its buttons off the screen. Done after this event: the layout that sent
    // it cannot be asked again inside it.
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { FitToScreen(); }, Qt::QueuedConnection);
}

void CPropertySheet::FitToScreen()
{
    m_fitQueued = false;
    QWidget* top = fitWindow();
    if (!top || !top->isVisible() || !screen())
        return;
    const QRect screenArea = screen()->availableGeometry();
    const QSize frameExtra = top->frameGeometry().size() - top->size();
    const QSize chrome = top->size() - m_scroll->size() + frameExtra;
    if (!m_scroll->SetBound(screenArea.size() - chrome))
        return;
    layout()->invalidate();
    layout()->activate();
    if (top != this && top->layout()) {
        top->layout()->invalidate();
        top->layout()->activate();
    }
    if (top->width() + frameExtra.width() > screenArea.width() ||
        top->height() + frameExtra.height() > screenArea.height())
        top->resize(top->size().boundedTo(screenArea.size() - frameExtra)); // moved onto the screen by the resize event
}

void CPropertySheet::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab from OK, Cancel or Help turn the pages as they do on a page.
    const bool turn = (event->modifiers() & Qt::ControlModifier) &&
                      (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab);
    if (turn && m_tabs->count() > 1) { // the tab widget takes it then, and it goes no further
        QCoreApplication::sendEvent(m_tabs, event);
        return;
    }
    // Embedded, the sheet has no buttons of its own: Escape and Enter that reach it from a page go on
    // to the window holding it (its Cancel, its default button), where a dialog would swallow them.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool passOn = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                        event->key() == Qt::Key_Enter;
    if (m_embedded && plain && passOn) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPropertySheet::reject()
{
    if (m_embedded)
        return;
    m_ended = true;
    QDialog::reject();
}
