#pragma once
// CEventDlg: the modeless "Event" window (446) that lists the events behind an event marker of a
// graph: type (with a marker image), description and time, sortable by any column, and the selected
// event's full description in a painted panel on the left. A hidden check box "Show all Events" asks
// the graph view that last filled the window to list every event of its session ("Display Events").
//
// One window serves the program (Instance), owned by no view. The view that fills it is held by a
// guarded pointer; when that view goes, the window is emptied and hidden.
// User-interface thread only.

#include <vector>

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include "graph/records/GraphLabel.h"

class QCheckBox;
class QTreeWidget;
class QWidget;

class CEventDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 446;
    static constexpr int IDC_LIST = 1463;
    static constexpr int IDC_PANEL = 1818;
    static constexpr int IDC_SHOW_ALL = 1819;
    static constexpr int kImageWidth = 37;
    static constexpr int kImageHeight = 32;

    // The program's one event window (made on first use).
    static CEventDlg& Instance();

    explicit CEventDlg(QWidget* parent = nullptr);

    // The view that fills the window and receives "Display Events".
    void SetView(QObject* view);
    QObject* View() const { return m_view; }

    void Clear();
    void AddMarkerText(const QString& text);
    void AddEntry(const GraphLabel& label);
    bool HasEntries() const { return !m_entries.empty(); }
    // Fills the list from the entries, sorted by time, and shows the first description.
    void Refill();
    // "Show all Events" as checked (the box is hidden; tests and the view read it).
    int ShowAllValue() const { return m_showAll; }

    // Sorting by a column click (0 type, 1 description, 2 time): the first click sorts ascending,
    // the next descending, and so on.
    void OnColumnClick(int column);
    // What the list shows: row texts by column, the image index of each row, the entry behind it.
    int RowCount() const;
    QString RowText(int row, int column) const;
    int RowImage(int row) const;
    int RowEntry(int row) const;
    int SelectedRow() const;
    QString SelectedDescription() const { return m_description; }
    const QPixmap& Image(int index) const { return m_images[std::size_t(index)]; }
    int ImageCount() const { return int(m_images.size()); }
    int SortedColumn() const { return m_sortedColumn; }
    bool SortAscending() const { return m_lastAscending; }
    QTreeWidget* List() const { return m_list; }
    QCheckBox* ShowAllBox() const { return m_showAllBox; }

    // Texts of one entry as its row shows them.
    QString TypeText(const GraphLabel& label, int& image) const;
    static QString DescriptionText(const GraphLabel& label);
    static QString TimeText(const GraphLabel& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void makeImages();
    void fillRows();
    void fitColumns();
    void onSelection();
    void onShowAll();
    void sortRows(int column, bool ascending);

    std::vector<GraphLabel> m_entries;
    std::vector<int> m_rows; // entry index of each row, in the order shown
    QStringList m_markerTexts;
    std::vector<QPixmap> m_images;
    QPointer<QObject> m_view;
    QTreeWidget* m_list = nullptr;
    QWidget* m_panel = nullptr;
    QCheckBox* m_showAllBox = nullptr;
    int m_showAll = 0;
    QString m_description;
    bool m_nextAscending = true;
    bool m_lastAscending = true;
    int m_sortedColumn = 2;
};
