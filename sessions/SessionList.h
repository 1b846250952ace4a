#pragma once
// CSessionList: the list of logs, sessions, gases and files with a check mark or an expand sign in
// front of each row, used by the session selector view and the file browser. Seven columns, a flat
// list of rows; per row it keeps only what a list-view item holds: the texts, a small icon (0-34), a
// state image (1-10) and an indent. The owner keeps its own per-row data.
//
// The control turns clicks into mark changes and expand or collapse requests (SessionListRules.h)
// and tells its owner by queued signals, so the owner's handlers run after the click has been
// handled, as the posted messages of the list they replace did:
//   expandRow(row, lParam)     WM_APP+1     collapseRow(row, lParam)   WM_APP+2
//   markChanged(row, value)    WM_APP+3     mouseMovedRight()          WM_APP+5
//   rightPressed(row, x, y)    WM_APP+8
// listClicked / listDoubleClicked stand for the click notifications (NM_CLICK, NM_DBLCLK).
// The keyboard presses the current row as the mouse would: Space its mark, Right or + its plus sign,
// Left or - its minus sign, and where SetEnterOpens is on, Enter its label twice (a double click);
// otherwise Enter goes on to the window (a dialog's default button).
// Column headers never sort. Pictures are drawn in code.
//
// Geometry of column 0 (pixels from the cell's left): indent x 16, then the 14-pixel state image,
// then the 16-pixel small icon, then the label.

#include <array>

#include <QPoint>
#include <QStandardItemModel>
#include <QTreeView>

class CSessionList : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int kIndentWidth = 16;
    static constexpr int kStateWidth = 14;
    static constexpr int kIconWidth = 16;
    static constexpr int kColumns = 7;

    explicit CSessionList(QWidget* parent = nullptr);

    // Full-row select, the seven columns (titles translated) and their widths.
    void InitColumns();
    // Sizes the columns to their content: Start, Finish and the counts to their widest text or
    // heading (never narrower than their first widths, so a date is never cut), the name column to
    // the rest of the list's width. Runs again by itself after rows change and on every resize.
    void FitColumns();
    // A click on the list: the marks of the selected rows follow the last press (queued signals).
    void ToggleSelectedMarks();
    // Sets (clear false) or clears (clear true) the marks of every row.
    void SetAllMarks(bool clear);
    // The first-column text of `row`, or empty when the last press hit an expand sign or the row is
    // "OPENED" or has no mark.
    QString GetHitRowText(int row);

    // ---- Rows (0-based), as a list-view item holds them.
    int GetItemCount() const;
    int InsertItem(int row, const QString& text, int icon, int state, int indent);
    // The same with the texts of the other columns (`columns[c]` for column c + 1) set at once.
    int InsertItem(int row, const QString& text, int icon, int state, int indent, const QStringList& columns);
    void DeleteItem(int row);
    void DeleteAllItems();
    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);
    int GetItemState(int row) const;
    void SetItemState(int row, int state);
    int GetItemIcon(int row) const;
    void SetItemIcon(int row, int icon);
    int GetItemIndent(int row) const;
    QList<int> GetSelectedRows() const;
    void SetRedraw(bool on);
    // Enter on a row as a double click on its label (off: Enter is left to the window).
    void SetEnterOpens(bool on) { m_enterOpens = on; }

    // Hit test at `pos` (viewport coordinates): the row (-1 for none) and its zone flags.
    int HitTest(const QPoint& pos, int* flags) const;
    // The rectangle of a zone (kHitStateImage, kHitIcon, kHitLabel) of `row`, in viewport coordinates.
    QRect ZoneRect(int row, int zone) const;

    int GetHitFlags() const { return m_hitFlags; }
    int GetHitItem() const { return m_hitItem; }
    bool IsNoMarkHit() const { return m_noMarkHit; }
    bool IsMouseMoved() const { return m_mouseMoved; }
    bool IsButtonDown() const { return m_buttonDown; }

signals:
    void expandRow(int row, int lParam);
    void collapseRow(int row, int lParam);
    void markChanged(int row, int value);
    void mouseMovedRight();
    void rightPressed(int row, int x, int y);
    void listClicked();
    void listDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void queueFit();
    // The width column `c` needs for its texts and heading (measured once after the rows, headings or
    // font change: a resize only shares the list's width out again).
    int contentWidth(int c);
    // A press on `zone` of `row` from the keyboard: the row joins the selection, or becomes all of it
    // when `alone` (a sign is pressed on one row, as a mouse press selects only its own).
    void pressFromKeyboard(int row, int zone, bool alone);
    void post(int message, int row, int lParam);
    bool isOpenedRow(int row) const;

    QStandardItemModel* m_model;
    bool m_mouseMoved = false;
    bool m_noMarkHit = false;
    int m_hitFlags = 0;
    bool m_buttonDown = false;
    int m_hitItem = -1;
    bool m_fitQueued = false;
    bool m_enterOpens = false;
    std::array<int, kColumns> m_contentWidths; // -1: to be measured

};
