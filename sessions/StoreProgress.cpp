#include "sessions/StoreProgress.h"

#include <QLabel>

#include "comms/CommsTexts.h"

namespace {

constexpr qint64 kShowEveryMs = 100;

} // namespace

StoreProgress::StoreProgress(QLabel* statusText) : m_label(statusText) {}

StoreProgress::~StoreProgress()
{
    if (m_label && !m_shownText.isEmpty() && m_label->text() == m_shownText)
        m_label->setText(m_barText);
}

void StoreProgress::Stored(int sessionNumber)
{
    if (!m_label || (!m_shownText.isEmpty() && m_sinceShown.elapsed() < kShowEveryMs))
        return;
    // The bar may have said something of its own meanwhile (while a box asked the user): that is the
    // text to put back.
    if (m_shownText.isEmpty() || m_label->text() != m_shownText)
        m_barText = m_label->text();
    m_shownText = Text(sessionNumber);
    m_label->setText(m_shownText);
    m_label->repaint(); // the event loop does not run until the store ends
    m_sinceShown.start();
}

QString StoreProgress::Text(int sessionNumber)
{
    return comms::SessionStoredText(sessionNumber);
}
