#pragma once
// The tabulated view's dialog (dialog 238, "Tabulated"): the readings of a session as a table, one
// row per logged sample, and the session's events below it. The caller fills it (AddColumn ...
// SetEventCount) and runs it modally; it ends with Close, or with "Export as Csv", after which the
// caller exports and opens a fresh table.
//
// Rows are made by TabulatedTable::FillRows when the dialog opens; the readings list is a
// CSpreadShtList over a TabulatedModel, so a million rows cost their numbers only. "Copy to
// Clipboard" copies the selected rows as TAB-separated text (optionally under four header lines);
// Print prints both lists through CListCtrlPrint; clicking an events column sorts the events.
// The header-info choice is kept in "Spread Sheet Preferences"/"Spread Sheet Header Info".
// Thread rule: user-interface thread only.

#include <QDialog>
#include <QStringList>

#include "export/TabulatedTable.h"

class CSpreadShtList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TabulatedModel;

class CSpreadSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 238;
    enum ControlId : int
    {
        IDC_CLOSE = 1,
        IDC_PRINT = 1001,
        IDC_EXPORT = 1150,
        IDC_RANGE = 1416,
        IDC_LIST = 1454,
        IDC_INSTRUMENT = 1455,
        IDC_SESSION_NAME = 1456,
        IDC_SERIAL = 1457,
        IDC_SESSION_NUMBER = 1458,
        IDC_INSTRUMENT_LABEL = 1459,
        IDC_SESSION_NAME_LABEL = 1460,
        IDC_SERIAL_LABEL = 1461,
        IDC_SESSION_NUMBER_LABEL = 1462,
        IDC_EVENTS = 1463,
        IDC_COPY = 1466,
        IDC_DATA_CAPTION = 1500,
        IDC_EVENTS_CAPTION = 1501,
        IDC_HEADER_INFO = 1572,
        IDC_LEGEND_TEXT = 1591,
        IDC_LEGEND = 1592,
        IDC_RANGE_LABEL = 1906
    };
    static constexpr int kHelpTopic = 20;

    explicit CSpreadSheet(QWidget* parent = nullptr);
    ~CSpreadSheet() override;

    // Filling, before the dialog runs.
    void AddColumn(const QString& title);
    void SetColumnDecimals(int column, int decimals);
    void SetColumnRange(float fullScale, int column);
    // Appends to the column's values; a column whose decimals are not 0 to 3 stores nothing.
    void AddValue(int column, int row, std::int32_t value);
    void AddMarker(int column, std::uint16_t hi, std::uint16_t lo);
    // Appends an entry without a reading (shown empty).
    void AddEmpty(int column);
    // The rows from stored entry `entry` on step from `time` (the first reading after a gap).
    void AddBreak(int entry, const OleDateTime& time);
    void SetTableSize(int columns, int rows);
    void SetStartAndStep(const OleDateTime& start, const OleDateTimeSpan& step);
    // The description is EventDescriptionText of the text.
    void AddEvent(int index, int type, const OleDateTime& time, const QString& text);
    void SetEventCount(int count);
    // An event label's text as one line: every line break (CR LF, LF or CR) with the spaces and tabs
    // beside it becomes one space.
    static QString EventDescriptionText(const QString& labelText);
    // Reserves room for `rows` values in every gas column.
    void Reserve(int rows);

    QString m_instrumentName;
    QString m_serialText;
    QString m_sessionName;
    QString m_sessionNumber;
    float m_instrumentRange = 0.0f;
    int m_headerInfo = 0;
    bool m_exportRequested = false;

    // Builds the rows into the readings list and the events list (done when the dialog opens; the
    // benchmark and tests call it directly).
    void FillRows();
    // The clipboard text of the selected rows (empty when none is selected).
    QString CopyText() const;
    void OnCopyToClipboard();
    void OnPrint();
    void OnExportCsv();
    void OnColumnClick(int column);
    void OnRClickList(const QPoint& position);
    void accept() override;

    CSpreadShtList* List() const { return m_list; }
    QTableView* Events() const { return m_events; }
    TabulatedModel* Model() const { return m_model; }
    const TabulatedData& Data() const { return m_data; }
    bool SortAscending() const { return m_sortAscending; }

    // Sort key of an events cell: the event's time for column 0, else the first UTF-16 code unit of
    // the text; negated when descending (the code unit as a 16-bit value).
    static double EventSortKey(int column, const QString& text, double time, bool descending);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    // The width of the header's label column.
    int HeaderLabelWidth() const;
    // The events list's type column: its usual width, or as wide as its heading and type texts.
    int EventsTypeWidth() const;
    void SizeEventColumns();
    // Opens the dialog wide enough for the whole header values (up to the screen's width).
    void WidenForHeader();
    void Layout();

    TabulatedData m_data;
    QStringList m_titles;
    int m_gasColumns = 0;
    bool m_sortAscending = false;
    bool m_initialised = false;

    CSpreadShtList* m_list = nullptr;
    TabulatedModel* m_model = nullptr;
    QTableView* m_events = nullptr;
    QStandardItemModel* m_eventsModel = nullptr;
    QLabel* m_labels[4] = {};
    QLabel* m_values[4] = {};
    QLabel* m_rangeLabel = nullptr;
    QLineEdit* m_range = nullptr;
    QCheckBox* m_headerBox = nullptr;
    QPushButton* m_copy = nullptr;
    QLabel* m_dataCaption = nullptr;
    QLabel* m_eventsCaption = nullptr;
    QLabel* m_legend = nullptr;
    QLabel* m_legendText = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
};
