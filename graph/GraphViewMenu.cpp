// CGraphView's popup menu (GraphView.h): over a legend entry the commands of that trace (copy, display
// range, delete); elsewhere the time-axis choice of a session of mixed gases, the graph options and
// styles, the export, and copy and paste of traces between session windows.
//
// The menu is built as data first (ContextMenuItems, a pure rule of MenuFacts), so the tests read it
// without showing it; ShowContextMenu turns it into a QMenu, runs it at the cursor and carries out the
// chosen command. Positions of displayed traces are counted from the current chart's first subset.
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/LiteralText.h"
#include "docview/CommandIds.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

// The command ids run from 20 to 30, above the copy ids 1 to kMaxCopyItems. RunContextCommand can
// therefore read any id from 1 to 19 as "copy the trace at that place".
enum MenuId : int
{
    kPaste = 20,
    kRelativeClock = 21,
    kRelativeDate = 22,
    kActualTime = 23,
    kDeleteTrace = 24,
    kOptions = 25,
    kStyles = 26,
    kChangeRange = 27,
    kExport = 28,
    kResetRange = 29,
    kAdvancedRange = 30,
};
// The list of copy entries stops at 19 so that its ids, 1 to 19, stay below kPaste.
constexpr int kMaxCopyItems = 19;

// Builds an entry with translated text, enabled unless told otherwise. Checked, bitmap and colour
// keep their MenuItem defaults.
CGraphView::MenuItem Item(int id, const char* text, bool enabled = true)
{
    CGraphView::MenuItem item;
    item.id = id;
    item.text = TranslateText(QString::fromLatin1(text));
    item.enabled = enabled;
    return item;
}

// Only the id is set. BuildContextMenu turns kMenuSeparator into a QMenu separator and reads
// nothing else from the entry.
CGraphView::MenuItem Separator()
{
    CGraphView::MenuItem item;
    item.id = CGraphView::kMenuSeparator;
    return item;
}

} // namespace

// Over a legend entry it returns early with that trace's commands. Elsewhere it lists the
// time-axis group, then Options, Styles and Export. The copy and paste section is added only in
// the overlay layout.
std::vector<CGraphView::MenuItem> CGraphView::ContextMenuItems(const MenuFacts& f)
{
    std::vector<MenuItem> items;
    if (f.onTrace) {
        // The entry's own copy id is trace + 1, so trace 0 gives id 1, the same numbering the
        // overlay's copy entries use.
        items.push_back(Item(f.trace + 1, "Copy"));
        items.push_back(Separator());
        items.push_back(Item(kChangeRange, "Change Range"));
        items.push_back(Item(kResetRange, "Reset Range"));
        items.push_back(Item(kAdvancedRange, "Advanced Range Options..."));
        if (f.modifiedSession) {
            items.push_back(Separator());
            items.push_back(Item(kDeleteTrace, "Delete Trace"));
        }
        return items;
    }
    // A mode outside 0 to 2 shows no time-axis group at all, rather than a group with nothing
    // checked.
    if (f.mixedGases && f.timeAxisMode >= 0 && f.timeAxisMode <= 2) {
        MenuItem clock = Item(kRelativeClock, "Relative Time (0:0:0)");
        MenuItem date = Item(kRelativeDate, "Relative Time (Date/Time)");
        MenuItem actual = Item(kActualTime, "Actual Time");
        // Exactly one entry is checked: mode 1 checks the clock entry, mode 2 the date entry and
        // mode 0 actual time, though the menu lists them as clock, date, actual.
        clock.checked = f.timeAxisMode == 1;
        date.checked = f.timeAxisMode == 2;
        actual.checked = f.timeAxisMode == 0;
        items.insert(items.end(), {clock, date, actual, Separator()});
    }
    items.push_back(Item(kOptions, "Options"));
    items.push_back(Item(kStyles, "Styles"));
    items.push_back(Separator());
    MenuItem exportItem;
    exportItem.id = kExport;
    // The ellipsis is appended after translation, so the word looked up is the bare "Export".
    exportItem.text = TranslateText(QStringLiteral("Export")) + QStringLiteral("...");
    items.push_back(exportItem);
    // The separate layout ends here, with no copy or paste entries.
    if (f.separate)
        return items;

    items.push_back(Separator());
    // n is the shorter of the two lists, so more names than colours never indexes past the
    // colours.
    const int n = int(std::min(f.names.size(), f.colours.size()));
    // With two or more traces, each gets its own coloured "Copy <name>" entry, capped at 19. For
    // example, 25 traces give ids 1 to 19 only.
    if (n >= 2) {
        for (int i = 0; i < std::min(n, kMaxCopyItems); ++i) {
            MenuItem copy;
            copy.id = i + 1;
            copy.text = TranslateText(QStringLiteral("Copy")) + QLatin1Char(' ') +
                        LiteralText(f.names[std::size_t(i)]);
            copy.bitmap = kCopyMark;
            copy.colour = f.colours[std::size_t(i)];
            items.push_back(copy);
        }
    } else {
        // With zero or one trace there is a single plain "Copy" with id 1. It is disabled when
        // there is no trace; with one trace it carries the copy mark in that trace's colour.
        MenuItem copy = Item(1, "Copy", n == 1);
        if (n == 1) {
            copy.bitmap = kCopyMark;
            copy.colour = f.colours[0];
        }
        items.push_back(copy);
    }
    // Paste is enabled only when the session is modified and the facts report something to paste.
    MenuItem paste = Item(kPaste, "Paste", f.modifiedSession && f.pasteAvailable);
    paste.bitmap = kPasteMark;
    items.push_back(paste);
    return items;
}

// Collects the facts from the document, the view state, every displayed trace in order and the
// host, then hands them to the pure rule.
std::vector<CGraphView::MenuItem> CGraphView::ContextMenuModel(bool onTrace, int trace) const
{
    MenuFacts f;
    f.onTrace = onTrace;
    f.trace = trace;
    f.modifiedSession = m_doc->IsSessionModified();
    f.mixedGases = m_doc->HasMixedGases();
    f.timeAxisMode = m_state.options.timeAxisMode;
    f.separate = m_separate;
    for (const GraphTrace* t : m_displayed) {
        f.names.push_back(t->name);
        f.colours.push_back(PaletteColour(t->colourCode));
    }
    GraphHost* host = GraphHost::current();
    // Paste also needs room for another gas (a count below CSessionDoc::kMaxGases). Without a host
    // there is nothing to paste.
    f.pasteAvailable = host && host->CopiedTrace() && m_doc->GetGasCount() < CSessionDoc::kMaxGases;
    return ContextMenuItems(f);
}

// Draws a 16x16 mark on a transparent ARGB image. An unknown bitmap value gives a fully
// transparent image.
QPixmap CGraphView::MenuBitmap(int bitmap, QRgb colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const QColor black(0, 0, 0);
        if (bitmap == kCopyMark) {
            // Two overlapping sheets, drawn in black: the black is the trace's colour afterwards.
            p.fillRect(QRect(1, 1, 9, 11), Qt::white);
            p.setPen(black);
            p.drawRect(QRect(1, 1, 8, 10));
            p.fillRect(QRect(6, 4, 9, 11), Qt::white);
            p.drawRect(QRect(6, 4, 8, 10));
            // Three text lines are drawn on the front sheet, at y = 7, 9 and 11.
            for (int y = 7; y <= 11; y += 2)
                p.drawLine(8, y, 12, y);
        } else if (bitmap == kPasteMark) {
            // A clip board with a sheet on it.
            p.fillRect(QRect(1, 2, 11, 13), QColor(176, 128, 64));
            p.setPen(QColor(96, 64, 32));
            p.drawRect(QRect(1, 2, 10, 12));
            p.fillRect(QRect(4, 1, 5, 3), QColor(128, 128, 128));
            p.fillRect(QRect(6, 6, 9, 9), Qt::white);
            p.setPen(black);
            p.drawRect(QRect(6, 6, 8, 8));
            // Two text lines are drawn on the sheet, at y = 9 and 12.
            for (int y = 9; y <= 12; y += 3)
                p.drawLine(8, y, 12, y);
        }
    }
    // Runs after the painter's block has ended, so the drawing is finished. Only fully opaque
    // pure-black pixels (the sheet outlines and lines) take the trace colour; the white fills and
    // the transparent background stay.
    if (bitmap == kCopyMark) {
        // The colour's own alpha is ignored. For example, qRgba(255, 0, 0, 0) recolours the
        // outlines as opaque red.
        const QRgb to = qRgba(qRed(colour), qGreen(colour), qBlue(colour), 255);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == 0)
                    line[x] = to;
        }
    }
    return QPixmap::fromImage(image);
}

// Besides the 16x16 pixmap, the icon holds 2x and 3x copies scaled by pixel repetition with a
// matching device pixel ratio. High-density screens then pick a sharp copy instead of smoothing
// the small one.
QIcon CGraphView::MenuIcon(int bitmap, QRgb colour)
{
    const QImage image = MenuBitmap(bitmap, colour).toImage();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image));
    for (int scale : {2, 3}) {
        QImage larger = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        larger.setDevicePixelRatio(scale);
        icon.addPixmap(QPixmap::fromImage(larger));
    }
    return icon;
}

// Each action keeps its item id in data(), which ShowContextMenu reads back. Only checked items
// become checkable, so the unchecked time-axis entries are plain actions.
QMenu* CGraphView::BuildContextMenu(const std::vector<MenuItem>& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("GraphContextMenu"));
    for (const MenuItem& item : items) {
        if (item.id == kMenuSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(item.text);
        a->setData(item.id);
        a->setEnabled(item.enabled);
        if (item.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (item.bitmap != 0)
            a->setIcon(MenuIcon(item.bitmap, item.colour));
    }
    return menu;
}

// The model is built before the menu opens, so the entries reflect the state at the moment of the
// click.
void CGraphView::ShowContextMenu(bool onTrace, int trace)
{
    const std::vector<MenuItem> items = ContextMenuModel(onTrace, trace);
    // exec runs a nested event loop, during which the view can be destroyed. Its child menu goes
    // with it, and the guard stops any further use of either.
    QPointer<CGraphView> self(this);
    QMenu* menu = BuildContextMenu(items, this);
    QAction* chosen = menu->exec(QCursor::pos());
    // A menu dismissed without a choice gives id 0, which reaches the switch's default and does
    // nothing.
    const int id = chosen ? chosen->data().toInt() : 0;
    if (!self)
        return; // the window went while the menu was open
    // The menu is a child of the view, so it is deleted here rather than lingering until the view
    // goes.
    delete menu;
    RunContextCommand(id, onTrace, trace);
}

void CGraphView::RunContextCommand(int id, bool onTrace, int trace)
{
    // t may be null; each command that needs the trace checks it.
    const int position = m_current + trace;
    GraphTrace* t = displayed(position);
    // This is tested before the copy range and the switch. On a legend entry, trace + 1 therefore
    // always means copying that entry, even when it equals a command id.
    if (onTrace && id == trace + 1) {
        // The entry's own "Copy" (id 20 for a 20th trace is no "Paste" here).
        if (t)
            CopyVisibleTrace(position);
        return;
    }
    // The overlay's copy entries: id k copies the trace at m_current + k - 1. An id with no
    // displayed trace at that place does nothing.
    if (id >= 1 && id <= kMaxCopyItems) {
        if (displayed(m_current + id - 1))
            CopyVisibleTrace(m_current + id - 1);
        return;
    }
    switch (id) {
    case kPaste: {
        // A copy of the slot's gas: the session never shares a gas with another window, and never
        // receives an empty one or more gases than the window shows.
        GraphHost* host = GraphHost::current();
        const boost::shared_ptr<Gas> gas = host ? host->CopiedTrace() : boost::shared_ptr<Gas>();
        // Checks again, at run time, the same conditions that enabled Paste when the menu was
        // built.
        if (!gas || !m_doc->IsSessionModified() || m_doc->GetGasCount() >= CSessionDoc::kMaxGases)
            return;
        m_doc->AddGas(gas->Clone());
        PostRegisteredMessage(this, msg::RecreateGraphs);
        return;
    }
    case kRelativeClock:
    case kRelativeDate:
    case kActualTime:
        // Maps clock to 1, date to 2 and actual time to 0, the same values ContextMenuItems used
        // for the checks.
        m_state.options.timeAxisMode = std::uint8_t(id == kRelativeClock ? 1 : id == kRelativeDate ? 2 : 0);
        PostRegisteredMessage(this, msg::RecreateGraphs);
        return;
    case kDeleteTrace:
        // Delete runs only in a modified session, matching the menu, which offers it only then.
        if (!t || !m_doc->IsSessionModified())
            return;
        m_doc->RemoveGas(t->gasIndex);
        PostRegisteredMessage(this, msg::RecreateGraphs);
        return;
    case kOptions:
        OnGraphPreferences();
        return;
    case kStyles:
        OnGraphStyle();
        return;
    case kAdvancedRange:
        if (t)
            ShowGraphOptions(true, position);
        return;
    case kChangeRange:
        if (t)
            ArmRangeChange(position);
        return;
    case kExport:
        OnCommand(cmd::ID_EXPORT);
        return;
    case kResetRange:
        if (!t)
            return;
        t->userRangeType = 1; // the gas's range; the dragged limits stay stored
        PostRegisteredMessage(this, msg::RecreateGraphs);
        return;
    // Covers id 0 from a dismissed menu and any id not listed above.
    default:
        return;
    }
}

