#pragma once
// CConfig: the parameter editor's view (form 182). It holds the parameter sheet inside frame 1213 and
// the Write (1215) and Close (1015) buttons, and drives every exchange with the instrument through the
// comms object: reading the parameters, clearing a Type A log before some writes, writing the
// parameters, and writing patched parameters made by the patch machine. It opens and saves parameter
// files.
//
// Comms states: 0 idle, 1 reading, 2 pre-write read, 3 writing, 4 clearing the log. A Type A write with
// the log clear runs 4, 2, 3; other serial writes 2, 3; container and patch writes 3. The editor
// controls (Write, Close, the first eight menus, navigation) are disabled from the start of a request
// to its last "Comms Finished" or any "Comms Failed".
//
// Rules this system keeps (beyond the plain flow):
//   - Write and patch go only to a matching unit (ConfigRules::UnitMatchesDocument); otherwise
//     "The current configuration of the Quorel does not match the configuration to be uploaded" and
//     nothing is sent. A patch also needs a 5400 or Corvelle document and a patch file of its version.
//   - A request the comms object refuses: a refused first read is answered as "Comms Failed" (0); a
//     refused clear, pre-write read or write says "Configuration Upload Failed due to a communications
//     error", enables the controls and returns to state 0, keeping the editor and its edits.
//   - A read whose bytes the document refuses is answered as a failed read.
//   - Save, like Write, stops when the page in front refuses to be left.
//   - Patch programs run over one container; after the runs the user is shown each program's
//     description and halt message and only Yes writes.
//
// Ownership: the view owns the sheet and the please-wait box; the document belongs to the template,
// the host to the shell. The comms object is asked for through the host at each use. The reply
// buffers handed to the comms object are shared, so a late answer never writes into a freed array.
// Thread rule: user-interface thread only; the comms answers arrive as posted registered messages.

#include <cstdint>

#include <QPointer>
#include <QWidget>
#include <boost/shared_ptr.hpp>

#include "controls/CentreDialog.h"
#include "docview/CommandIds.h"
#include "docview/DocumentHooks.h"
#include "params/ConfigRules.h"
#include "platform/RegisteredMessage.h"

class CCommsBase;
class CCommsMsgDlg;
class CConfigDoc;
class CConfigSheet;
class ConfigHost;
class QFrame;
class QGroupBox;
class QPushButton;
class QScrollArea;

class CConfig : public QWidget,
                public MessageReceiver,
                public CommandTarget,
                public ConfigViewHooks,
                public ViewHooks
{
    Q_OBJECT
public:
    static constexpr int kFormId = 182;
    enum ControlId : int
    {
        IDC_SHEET_FRAME = 1213,
        IDC_WRITE = 1215,
        IDC_RETRIEVE = 1216,
        IDC_CLOSE = 1015,
        IDC_GROUP = 1117
    };
    enum Command : int
    {
        ID_OPEN_CONFIG = 1217,
        ID_SAVE_CONFIG = 1218,
    };
    enum State : int
    {
        StateIdle = 0,
        StateReading = 1,
        StatePreWriteRead = 2,
        StateWriting = 3,
        StateClearingLog = 4
    };

    // `document` and `host` are not owned and outlive the view.
    CConfig(CConfigDoc* document, ConfigHost* host, QWidget* parent = nullptr);
    ~CConfig() override;

    // ---- Shell hooks.
    void OnInitialUpdate() override;
    void SetReadFromUnit(bool readFromUnit) override;
    void StartRetrieve() override;
    // Parameters changed in the editor and neither written to the unit nor saved to a file would be
    // lost, or a write under way would be stopped part way: the user is asked (No, the default, keeps
    // the editor). True at once when nothing would be.
    bool MayLeave() override;
    void CloseEditor() override { OnClose(); }
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, bool& enabled, bool& checked, QString& text) override;
    // Activation of the view (either way): toolbar 128, raw-file flag cleared.
    void OnActivateView(bool active);

    // ---- Commands.
    void OnWriteToInstrument();
    void OnRetrieve() { StartRetrieve(); }
    void OnOpenConfigFile();
    void OnSaveConfigFile();
    void OnDoPatch();
    void OnClose();

    // ---- Comms answers.
    void OnCommsFinished();
    void OnCommsFailed(int code);
    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

    // ---- State, for the pages and tests.
    bool IsForConnectedUnit() const { return m_forUnit; }
    bool IsRawFileOpened() const { return m_rawFileOpened; }
    bool AreParametersLoaded() const { return m_loaded; }
    int GetCommsState() const { return m_state; }
    int GetDeviceType() const { return m_deviceType; }
    bool IsTypeALogClearSet() const { return m_typeALogClear; }
    // A write failed part way: the editor stays open with the user's changes until they are written,
    // saved or closed (a drop of the link does not close it).
    bool HasUnwrittenChanges() const { return m_unwrittenChanges; }
    // The user changed values on the pages since the parameters were last read, opened, written or
    // saved (a value changed on the page in front counts before the page is left).
    bool HoldsUnsavedChanges() const override;
    // The questions MayLeave asks: changes not kept; a write under way (reading before the write,
    // writing, or clearing a Type A log before it).
    static QString LeaveQuestion();
    static QString WriteRunningQuestion();
    bool IsWriteRunning() const;
    QString LastFileName() const { return m_lastFileName; }
    CConfigSheet* Sheet() const { return m_sheet; }
    CConfigDoc* Document() const { return m_document; }
    CCommsMsgDlg* WaitBox() const { return m_wait; }
    QPushButton* WriteButton() const { return m_write; }
    QPushButton* CloseButton() const { return m_close; }
    QFrame* SheetFrame() const { return m_frame; }

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the sheet's frame (of `frame` size) and the buttons under it, at their places before
    // centring, and centres them again as a group.
    void placeControls(QSize frame);
    // The frame takes the room the sheet's largest page needs for the font in use, never less than
    // its usual size (see the .cpp).
    void fitFrameToSheet();
    CCommsBase* comms() const;
    void setDeviceType(int type);
    void enableEditorControls(bool enable);
    void showWaitBox(const QString& caption);
    void hideWaitBox();
    void afterRequestStarted(int deviceType);
    void uploadRefused();
    void writeFailed(int code);
    bool unitMatches(CCommsBase* unit) const;
    void reportMismatch();
    // Why a Type B-D image is not opened over the unit (`writing` false) or not written to it (true),
    // or, for another unit type's, the question whether to go on: `fit` from ConfigRules, `fileName` the
    // file's name (empty: the editor's parameters), `code` and `sensor1` the image's bytes 0 and 300,
    // `unitCode` the unit's model code, `unitIsTypeC` whether the unit is a Type C (device type 3).
    static QString unitFitText(ConfigRules::UnitFit fit, const QString& fileName, std::uint8_t code,
                               std::uint8_t sensor1, int unitCode, bool unitIsTypeC, bool writing);
    // Whether a Type B-D image of `fit` may go on: a damaged one is refused with its text, another
    // unit type's is asked (No by default); the arguments as for unitFitText.
    static bool unitFitAccepted(ConfigRules::UnitFit fit, const QString& fileName, std::uint8_t code,
                                std::uint8_t sensor1, int unitCode, bool unitIsTypeC, bool writing);
    bool channelConfigsDiffer(const QString& path);
    // The steps of OnOpenConfigFile; true when a file was loaded into the editor.
    bool openConfigFile();
    void sendTrayOption(int option);
    // The parameters shown are those of the unit or of a file from now on.
    void noteParametersKept();
    QString configFolder() const;

    CConfigDoc* m_document;
    ConfigHost* m_host;
    bool m_forUnit = false;
    // The editor held the unit's parameters when it was shown for a file ("Open Parameter File"): an
    // open that loads nothing gives it back to the unit.
    bool m_unitBeforeFileOpen = false;
    bool m_rawFileOpened = false;
    bool m_loaded = false;
    int m_state = StateIdle;
    int m_deviceType = 4;
    boost::shared_ptr<QByteArray> m_bufferA;
    boost::shared_ptr<QByteArray> m_bufferB;
    bool m_typeALogClear = false;
    bool m_unwrittenChanges = false;
    // The serial number of the unit whose parameters were read into the editor (empty: none read).
    QString m_readFromSerial;
    // The sheet's count of pages left with changed values (CConfigSheet::EditCount) when the
    // parameters were last read, opened, written or saved; and when the write under way took them.
    int m_keptEdits = 0;
    int m_sentEdits = 0;
    // The write running (or last run) carries a patched container: its parameters are not the
    // editor's, so a failure cannot be mended by writing the editor again.
    bool m_patchWrite = false;
    QString m_lastFileName;
    bool m_initialised = false;

    CConfigSheet* m_sheet = nullptr;
    CCommsMsgDlg* m_wait = nullptr;
    CentreDialog m_centre;
    QRect m_extent;
    // The page scrolls when it is smaller than the sheet and its buttons (a small or scaled screen):
    // the form holds the frame and the buttons, centred in the page when the page is larger.
    QScrollArea* m_scroll = nullptr;
    QWidget* m_form = nullptr;
    QFrame* m_frame = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_retrieve = nullptr;
    QGroupBox* m_group = nullptr;
};
