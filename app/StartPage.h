#pragma once
// CStartPage: the start page's view, the window the user sees first. It shows the logo, the
// communications status line and the buttons of the everyday jobs, follows the connection state as a
// listener of the comms object, and after a connection runs its post-connect sequence: clock check,
// then (Type A) the calibration-due warnings, or (other families) the firmware version and build date
// over register requests; at the end the service page is told "Quorel Connect Finished".
//
// Layout: the controls of form 106 keep their places (dialog units, turned into pixels by the page's
// font as dialog units are) inside a white form; CentreDialog keeps the group centred, and scroll bars appear
// when the page is smaller than the group.
//
// Ownership: the page holds its StartPageHost by pointer (not owned; it outlives the page). The comms
// object is asked for through the host at each use, since the frame rebuilds it. Date and reply
// targets handed to the comms object are the page's own (the date through a shared pointer).
// Thread rule: user-interface thread only; connection messages arrive posted, in order.

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <boost/shared_ptr.hpp>

#include "controls/CentreDialog.h"
#include "docview/CommandIds.h"
#include "platform/OleDateTime.h"
#include "platform/RegisteredMessage.h"

class CCommsBase;
class CColorStatic;
class CLogo;
class CPictureEx;
class QAction;
class QGroupBox;
class QPushButton;
class StartPageHost;

class CStartPage : public QScrollArea, public MessageReceiver
{
    Q_OBJECT
public:
    // Controls of form 106. A button that sends a command of the main frame's menus has that
    // command's id.
    enum ControlId : int
    {
        IDC_LOGO = 1000,
        IDC_EXIT = 1015,
        IDC_GROUP = 1110,
        IDC_OPEN_LOG_FILE = 1259,
        IDC_OPEN_PARAMETER_FILE = cmd::ID_OPEN_PARAMETER_FILE,
        IDC_SET_DATE_TIME = cmd::ID_SET_TIME,
        IDC_STATUS_LINE = 1267,
        IDC_STATUS_CAPTION = 1268,
        IDC_PICTURE = 1816,
        IDC_CONNECT_FTP = 1920,
        IDC_INSTRUMENT_PARAMETERS = cmd::ID_INSTRUMENT_PARAMETERS,
        IDC_DOWNLOAD_LOG = cmd::ID_DOWNLOAD_LOG,
        IDC_CLEAR_LOG = cmd::ID_CLEAR_LOG,
    };
    // Menu and accelerator commands the page answers while it is the active view.
    enum Command : int
    {
        ID_OPEN_PARAMETER_FILE = cmd::ID_OPEN_PARAMETER_FILE_2,
        ID_FILE_OPEN = cmd::ID_FILE_OPEN,
        ID_FILE_MRU_FIRST = cmd::ID_FILE_MRU_FILE1,
    };
    // Connect steps of the post-connect sequence.
    enum ConnectStep : int
    {
        STEP_CLOCK = 0,
        STEP_TYPE_A_CLOCK = 1,
        STEP_USER_CAL = 2,
        STEP_FACTORY_CAL = 3,
        STEP_FIRMWARE_VERSION = 6,
        STEP_FIRMWARE_DATE_1 = 7,
        STEP_FIRMWARE_DATE_2 = 8,
        STEP_FIRMWARE_DATE_3 = 9,
    };
    static constexpr int kFormId = 106;
    static constexpr int kToolBarId = 128;
    static constexpr int kHelpTopic = 0;

    explicit CStartPage(StartPageHost* host, QWidget* parent = nullptr);
    ~CStartPage() override;

    // Texts, fonts, colours, the centred group and the picture area (hidden outside tray mode).
    // The start-page template calls it once, after construction.
    void OnInitialUpdate();
    // On activation and deactivation alike: toolbar 128 and the start page's help topic.
    void OnActivateView(bool activate);

    // ---- Commands.
    void OnDownloadLog();
    void OnInstrumentParameters();
    void OnOpenLogFile();
    void OnOpenParameterFile();
    void OnSetDateTime();
    // Asks first; on Yes the main frame is told the operation and the comms object clears the log.
    void OnClearLog();
    // Deletes the configuration and log files of the program's temp folder, then fetches the telemetry
    // files. A file that cannot be deleted is reported and the fetch is not started.
    void OnConnectFtp();
    // Closes the main window through its normal close handling.
    void OnExit();
    void OnFileOpen();
    // Runs command `id`; false when the page does not handle it.
    bool OnCommand(int id);
    // Sets the text of the menu item of command `id`; false when the page has no update for it.
    bool OnUpdateCommand(int id, QAction* action);

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

    // The register request of steps 6 to 9 (Modbus/TCP Read Holding Registers, see StartPageChecks).
    bool RequestRegisters(int startRegister, int count);

    // ---- Read back for the main frame and tests.
    int ConnectStep() const { return m_connectStep; }
    const QString& FirmwareDateText() const { return m_firmwareDateText; }
    QString StatusText() const;
    QColor StatusColour() const;
    QRect GroupExtent() const { return m_groupExtent; }
    QPushButton* Button(int id) const;
    CColorStatic* StatusLine() const { return m_status; }
    QWidget* Form() const { return m_form; }
    // The instrument clock taken in step 1 and the date target of the latest request.
    OleDateTime InstrumentClock() const { return m_instrumentClock; }
    OleDateTime InstrumentDate() const { return *m_instrumentDate; }
    // The register reply buffer handed to the comms object (shared: the request holds it).
    QByteArray& RegisterReply() { return *m_registerReply; }

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeControls();
    // Places the controls for the page's font and centres them as a group.
    void layOut();
    void setInstrumentButtons(bool enable);
    void setFtpButton(bool enable);
    void setStatus(const QString& text, const QColor& colour);
    // The instrument buttons off, the FTP button on (no unit to talk to).
    void setFtpButtonOnly();
    // The status line: the comms bar's text and the unit's type name, in `colour`.
    void setBarStatus(const QColor& colour);
    QString barText() const;
    QString deviceTypeName() const;
    int deviceType() const;
    void onQuorelConnected();
    void onCommsFinished();
    // The calibration date just read (an invalid one replaced by the family's first day) against the
    // instrument clock; warns when due and the warning is on.
    void checkCalibration(int deviceType, const char* profileEntry, const char* text, int kind);
    void sendConnectFinished();
    void reportShortReply();
    // Asks for the next date of the sequence; a refused request ends it where it is.
    void requestDate(bool (CCommsBase::*read)(QObject*, const boost::shared_ptr<OleDateTime>&));
    // A read of the clock or of a calibration date failed ("Comms Failed"): the status says that the
    // calibration dates could not be checked, and the sequence ends ("Quorel Connect Finished" still
    // goes out).
    void datesNotChecked();
    // True the first time this run that `warning` is due for the connected unit.
    bool firstWarning(const QString& warning);
    void onFormResized();

    StartPageHost* m_host;
    QWidget* m_form = nullptr;
    CPictureEx* m_picture = nullptr;
    QPushButton* m_downloadLog = nullptr;
    QPushButton* m_openLogFile = nullptr;
    QPushButton* m_instrumentParameters = nullptr;
    QPushButton* m_openParameterFile = nullptr;
    QPushButton* m_clearLog = nullptr;
    QPushButton* m_setDateTime = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_connectFtp = nullptr;
    QGroupBox* m_group = nullptr;
    CColorStatic* m_statusCaption = nullptr;
    CColorStatic* m_status = nullptr;
    CLogo* m_logo = nullptr;
    CentreDialog m_centre;
    QRect m_groupExtent;
    boost::shared_ptr<QByteArray> m_registerReply{new QByteArray};
    boost::shared_ptr<OleDateTime> m_instrumentDate;
    OleDateTime m_instrumentClock;
    int m_connectStep = STEP_CLOCK;
    bool m_readingDates = false; // the clock and calibration reads after a connection are running
    QString m_firmwareDateText;
    // The connected unit ("type/serial"; empty when its serial is not known), and the warnings of
    // the connection checks already shown this run, by unit: a unit connected again (after the
    // user's Disconnect) is not warned a second time.
    QString m_unitKey;
    QSet<QString> m_warned;
};
