/*
 * An editable font-name box whose list holds each scalable face once, sorted by the user's
 * collation, with FontDelegate drawing a glyph that marks TrueType faces. FillFontList fills
 * m_fonts and the items while keeping the typed text. While the list is open a timer calls
 * UpdatePreview, which shows the highlighted name in a tip window beside the list. When focus
 * leaves, or the list closes without focus, restoreUnknownText puts back m_textBefore unless the
 * typed text is exactly an item's text.
 */
#include "controls/FontCombo.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>

#include "controls/FontFallback.h"
#include "controls/ResourceIcon.h"
#include "controls/TipWnd.h"

namespace {

// The item data role that carries the TrueType flag given to addItem in FillFontList.
constexpr int kTrueTypeRole = Qt::UserRole;

class FontDelegate : public QStyledItemDelegate
{
public:
    FontDelegate(const QPixmap& glyphs, QObject* parent) : QStyledItemDelegate(parent), m_glyphs(glyphs) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        if (!m_glyphs.isNull()) {
            // The glyph bitmap holds two 15 by 12 cells side by side, cell 0 for other faces and
            // cell 1 for TrueType; the text starts at 17 to clear it.
            const int glyph = index.data(kTrueTypeRole).toBool() ? 1 : 0;
            p->drawPixmap(option.rect.topLeft(), m_glyphs, QRect(glyph * 15, 0, 15, 12));
        }
        p->drawText(option.rect.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    QPixmap m_glyphs;
};

} // namespace

QStringList FontListOrder(const QList<FontFace>& faces)
{
    QStringList names;
    QSet<QString> seen;
    for (const FontFace& f : faces) {
        // The first entry of each name wins. The stable sort keeps the input order of names the
        // collator counts equal, such as names that differ only in case.
        if (!f.scalable || f.name.isEmpty() || f.name.startsWith(QLatin1Char('@')) || seen.contains(f.name))
            continue;
        seen.insert(f.name);
        names.append(f.name);
    }
    QCollator collator; // the user's collation, letter case ignored
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

QString FontTextOnLeave(const QString& typed, const QString& before, const QStringList& items)
{
    // The case must match exactly: typed "arial" with the item "Arial" brings back the earlier
    // text.
    return items.contains(typed, Qt::CaseSensitive) ? typed : before;
}

CFontCombo::CFontCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // NoInsert keeps typed text from ever becoming a new item.
    setInsertPolicy(QComboBox::NoInsert);
    m_glyphs = LoadIconResource(kGlyphBitmap, QSize(30, 12));
    setItemDelegate(new FontDelegate(m_glyphs, this));
    m_timer.setInterval(kPreviewMs);
    connect(&m_timer, &QTimer::timeout, this, &CFontCombo::UpdatePreview);
    if (lineEdit())
        connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
            // editingFinished also fires on Return while the box keeps focus; only a loss of focus
            // restores.
            if (!hasFocus())
                restoreUnknownText();
        });
}

CFontCombo::~CFontCombo()
{
    // The tip window is made without a parent, so this box deletes it.
    delete m_tip;
}

void CFontCombo::FillFontList()
{
    QList<FontFace> faces;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        const bool scalable = QFontDatabase::isScalable(family);
        // The TrueType flag is taken from smooth scalability.
        faces.append({family, scalable, QFontDatabase::isSmoothlyScalable(family)});
    }
    FillFontList(faces);
}

void CFontCombo::FillFontList(const QList<FontFace>& faces)
{
    if (!m_tip)
        m_tip = new CTipWnd;
    m_fonts.clear();
    for (const FontFace& f : faces) {
        if (f.scalable && !m_fonts.contains(f.name))
            m_fonts.insert(f.name, CFontObj{f.trueType});
    }
    // clear() empties the edit text, so it is saved here and put back after the items are added.
    const QString text = currentText();
    clear();
    for (const QString& name : FontListOrder(faces))
        addItem(name, m_fonts.value(name).trueType);
    setEditText(text);
    m_timer.start();
}

bool CFontCombo::SelectFace(const QString& face)
{
    // MatchFixedString matches the whole text without regard to case, so "arial" finds "Arial";
    // failing that, the installed substitute for the face is tried. m_textBefore is set so leaving
    // the box keeps this face.
    int i = findText(face, Qt::MatchFixedString);
    if (i < 0)
        i = findText(InstalledFaceFor(face), Qt::MatchFixedString);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    m_textBefore = itemText(i);
    return true;
}

const CFontObj* CFontCombo::FontObj(const QString& face) const
{
    const auto it = m_fonts.constFind(face);
    // The pointer points into m_fonts and stays valid only until the next FillFontList clears it.
    return it == m_fonts.constEnd() ? nullptr : &it.value();
}

void CFontCombo::UpdatePreview()
{
    if (!m_popupShown || !m_tip)
        return;
    QAbstractItemView* list = view();
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    // Beside the open list's right edge, level with the highlighted row's bottom.
    const QRect row = list->visualRect(current);
    const QWidget* popup = list->window();
    // x is 5 pixels right of the open list's right edge and y is the row's bottom, both in screen
    // coordinates.
    const QPoint at(popup->mapToGlobal(QPoint(popup->width(), 0)).x() + 5,
                    list->viewport()->mapToGlobal(row.bottomLeft()).y());
    m_tip->ShowText(current.data(Qt::DisplayRole).toString(), at);
}

void CFontCombo::showPopup()
{
    // The flag is set before the list opens, so the focus change it causes does not restore the
    // text.
    m_popupShown = true;
    QComboBox::showPopup();
}

void CFontCombo::hidePopup()
{
    m_popupShown = false;
    QComboBox::hidePopup();
    if (m_tip)
        m_tip->hide();
    // Closing the list without focus, such as by clicking elsewhere, checks the typed text.
    if (!hasFocus())
        restoreUnknownText();
}

void CFontCombo::focusInEvent(QFocusEvent* event)
{
    // The text at focus gain is what an unknown typed text falls back to.
    m_textBefore = currentText();
    QComboBox::focusInEvent(event);
}

void CFontCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // While the list is open, focus moves to it, so the text is not checked then.
    if (!m_popupShown)
        restoreUnknownText();
}

void CFontCombo::restoreUnknownText()
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    const QString typed = currentText();
    const QString kept = FontTextOnLeave(typed, m_textBefore, items);
    if (kept == typed) {
        // A known text selects its exact-case item and becomes the new fallback.
        const int i = findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0 && i != currentIndex())
            setCurrentIndex(i);
        m_textBefore = typed;
    } else {
        setEditText(kept);
    }
}
