#pragma once
// CTestReportDlg (template 264, "Production Dispatch Settings and T90 Test Report"): the production
// test report of a unit as a two-column list (the report text walked into rows), with copy, CSV and
// print (optionally followed by the linearity report's list).
//
// Two modes. Connected unit (the default): the dialog asks the comms object for the unit's
// parameters (option 0 for the 5300, 4 otherwise, nothing for the link families, device type 7) and
// builds the report when "Comms Finished" arrives; "Comms Failed" leaves it empty. Closing while the
// read runs aborts it. Stored bytes (`m_connectedMode` false): the opener fills `m_parameters` (a unit
// image, at most 500 bytes) and the report is built at once by the first byte: below 128 the older
// Type A report, 128-135 and 137 the Type B-D report, 136 and 138 on "5300 instruments not supported
// yet" and the dialog closes as cancelled.
//
// The opener sets the fields before exec(); OnInitDialog runs when the dialog is first shown (tests
// call it). Thread rule: user-interface thread only.

#include <functional>

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <boost/shared_ptr.hpp>

#include "comms/CommsRef.h"
#include "platform/RegisteredMessage.h"
#include "service/production/TestReportText.h"

class CCommsBase;
class QCheckBox;
class QPushButton;
class QTableView;
class CSpreadShtList;

class CTestReportDlg : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    enum
    {
        IDD = 264,
        IDC_EXPORT_CSV = 1150,
        IDC_CLOSE = 1,
        IDC_PRINT = 1574,
        IDC_COPY = 1575,
        IDC_LIST = 1573,
        IDC_PRINT_NATA = 1588,
    };

    // `comms`: the main frame's comms object (may be null: nothing is read). The dialog runs modally,
    // and the frame may replace the object meanwhile: a read still running then ends with "No
    // instrument is connected". `now` gives the report's time (the clock when unset).
    explicit CTestReportDlg(CCommsBase* comms = nullptr, std::function<QDateTime()> now = {});
    ~CTestReportDlg() override;

    // ---- Set by the opener before exec().
    bool m_connectedMode = true;
    bool m_linearity = false;              // a linearity report list was handed over
    bool m_autoCsv = false;                // CSV export at once after a Type A report
    QTableView* m_linearityList = nullptr; // not owned
    testreport::ResponseTimes m_times;     // in seconds; declineLevel 0: none
    boost::shared_ptr<QByteArray> m_parameters;

    void OnInitDialog();
    void OnCommsFinished();
    void OnCommsFailed() {}
    void OnCopy();
    void OnExportCsv();
    void OnPrint();
    void OnListRightClick(const QPoint& pos);
    // Fills the list from a report text (cells split at TAB runs, rows at line ends).
    void FillList(const QString& text);

    CSpreadShtList* List() const { return m_list; }
    const QString& ReportText() const { return m_reportText; }
    // The list's rows as cell texts.
    QList<QStringList> Rows() const;

    // ---- Pure rules.
    // The clipboard text of `rows`: CR LF, then per row column 0, TAB, column 1, TAB, CR LF.
    static QString CopyText(const QList<QStringList>& rows);
    // The CSV text: per row column 0, a comma, column 1, CR LF; a cell holding a comma, a double
    // quote, CR or LF is quoted (RFC 4180).
    static QString CsvText(const QList<QStringList>& rows);
    // The report text `parameters` give by stored-bytes dispatch; nothing when too short, and `refused`
    // set for a 5300 or an unknown family code (136, 138 and above).
    // `typeAConnected`: a Type A unit is connected now (the older Type A report's log type and unit).
    static std::optional<QString> StoredReport(const QByteArray& parameters, bool typeAConnected,
                                               const QDateTime& now, const QLocale& locale, bool* refused);

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    void done(int result) override;

private:
    void ShowReport(const std::optional<QString>& text);
    void DoLayout();
    QString SerialText() const;

    CommsRef m_comms; // read again after every modal step: the frame may replace the object
    std::function<QDateTime()> m_now;
    CSpreadShtList* m_list = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_copy = nullptr;
    QCheckBox* m_printNata = nullptr;
    bool m_printLinearity = true;
    bool m_initialised = false;
    bool m_reading = false;
    QString m_shownText;
    QString m_reportText;
};
