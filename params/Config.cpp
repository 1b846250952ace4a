#include "params/Config.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <boost/make_shared.hpp>

#include "comms/CommsBase.h"
#include "comms/CommsMsgDlg.h"
#include "comms/CommsRef.h"
#include "controls/ControlId.h"
#include "controls/ResourceIcon.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/ConfigRules.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

// The form's places in pixels: the sheet's frame, then the buttons under it.
constexpr QRect kFrameRect(8, 8, 760, 520);
constexpr int kButtonTop = 540;
constexpr QSize kButtonSize(120, 30);

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

CConfig::CConfig(CConfigDoc* document, ConfigHost* host, QWidget* parent)
    : QWidget(parent), m_document(document), m_host(host)
{
    static ConfigHost silentHost;
    if (!m_host)
        m_host = &silentHost;
    setObjectName(QStringLiteral("CConfig"));
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true); // the form fills a larger page, and scrolls in a smaller one
    m_form = new QWidget;
    m_scroll->setWidget(m_form);
    pageLayout->addWidget(m_scroll);
    m_form->installEventFilter(this);
    m_frame = new QFrame(m_form);
    SetControlId(m_frame, IDC_SHEET_FRAME);
    m_group = new QGroupBox(T("Editor <-> Quorel"), m_form);
    m_group->hide();
    SetControlId(m_group, IDC_GROUP);
    m_write = new QPushButton(T("Write"), m_form);
    SetControlId(m_write, IDC_WRITE);
    m_retrieve = new QPushButton(T("Retrieve (Download)"), m_form);
    m_retrieve->hide();
    SetControlId(m_retrieve, IDC_RETRIEVE);
    m_close = new QPushButton(T("Close"), m_form);
    SetControlId(m_close, IDC_CLOSE);
    placeControls(kFrameRect.size());

    connect(m_write, &QPushButton::clicked, this, [this] { OnWriteToInstrument(); });
    connect(m_retrieve, &QPushButton::clicked, this, [this] { OnRetrieve(); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (MayLeave())
            OnClose();
    });

    m_bufferA = boost::make_shared<QByteArray>();
    m_bufferB = boost::make_shared<QByteArray>();
}

CConfig::~CConfig() = default;

CCommsBase* CConfig::comms() const
{
    return m_host->Comms();
}

void CConfig::OnInitialUpdate()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_wait = new CCommsMsgDlg(this, QString(), QString(), false);
    m_wait->setModal(false);
    m_wait->ShowIcon(QIcon(LoadIconResource(344)));
    m_host->ApplyLanguageFont(this);

    m_sheet = new CConfigSheet(T("Quorel Configuration"), m_frame, m_host, this);
    m_sheet->SetDeviceType(m_deviceType);
    m_sheet->setGeometry(0, 0, m_frame->width(), m_frame->height());
    m_sheet->show();
    // A page built or changed later (the pages of the unit read, a file opened) asks its sheet for a
    // new layout: the frame follows.
    m_sheet->installEventFilter(this);
    fitFrameToSheet();
}

void CConfig::placeControls(QSize frame)
{
    const QRect frameRect(kFrameRect.topLeft(), frame);
    m_frame->setGeometry(frameRect);
    const int buttonTop = frameRect.top() + frameRect.height() + (kButtonTop - kFrameRect.bottom() - 1);
    // The buttons share one size, grown to the widest caption in the program font: a large font or a
    // long translation ("Schließen") would otherwise be cut at the button's edges.
    QSize button = kButtonSize;
    for (const QPushButton* b : {m_write, m_retrieve, m_close})
        if (!b->isHidden())
            button = button.expandedTo(b->sizeHint());
    m_group->setGeometry(frameRect.left(), buttonTop - 6, frameRect.width(), button.height() + 12);
    const int middle = frameRect.center().x();
    m_write->setGeometry(QRect(QPoint(middle - button.width() - 20, buttonTop), button));
    m_retrieve->setGeometry(QRect(QPoint(middle - button.width() / 2, buttonTop), button));
    m_close->setGeometry(QRect(QPoint(middle + 20, buttonTop), button));
    if (!m_initialised)
        return;
    m_centre = CentreDialog();
    m_centre.SetParent(m_form);
    for (int id : {IDC_SHEET_FRAME, IDC_GROUP, IDC_WRITE, IDC_RETRIEVE, IDC_CLOSE})
        m_centre.AddControl(id);
    m_extent = m_centre.GetExtent();
    m_form->setMinimumSize(m_extent.size() + QSize(8, 8));
    m_centre.CentreControls();
    if (m_sheet)
        m_sheet->setGeometry(0, 0, m_frame->width(), m_frame->height());
}

void CConfig::fitFrameToSheet()
{
    // The pages lay their controls out for the font in use; a page wider or taller than the usual
    // frame (the K7 main page's three columns) would otherwise be squeezed until its labels, dates
    // and buttons are cut.
    // It only grows while the editor is open, so that a page laid out anew (shown the first time,
    // or another unit's pages) never makes the frame jump back under the user's pointer.
    QSize frame = kFrameRect.size();
    if (m_sheet)
        frame = frame.expandedTo(m_sheet->minimumSizeHint());
    if (!m_extent.isNull())
        frame = frame.expandedTo(m_frame->size());
    if (frame == m_frame->size() && !m_extent.isNull())
        return;
    placeControls(frame);
}

bool CConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sheet && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { fitFrameToSheet(); }, Qt::QueuedConnection);
    if (watched == m_form && event->type() == QEvent::Resize && m_initialised)
        m_centre.CentreControls();
    return QWidget::eventFilter(watched, event);
}

void CConfig::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_initialised)
        return;
    m_centre.CentreControls();
    if (m_sheet)
        m_sheet->setGeometry(0, 0, m_frame->width(), m_frame->height());
}

bool CConfig::event(QEvent* event)
{
    // F1 opens the user manual before the key's normal handling.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && event->type() == QEvent::KeyPress)
            m_host->OpenUserManual();
    }
    return QWidget::event(event);
}

void CConfig::customEvent(QEvent* event)
{
    dispatchRegistered(event);
}

void CConfig::OnActivateView(bool)
{
    m_host->LoadMainToolBar(128);
    m_rawFileOpened = false;
}

bool CConfig::OnCommand(int id)
{
    switch (id) {
    case IDC_WRITE:
        OnWriteToInstrument();
        return true;
    case IDC_RETRIEVE:
        OnRetrieve();
        return true;
    case ID_OPEN_CONFIG:
    case cmd::ID_FILE_OPEN:
        OnOpenConfigFile();
        return true;
    case ID_SAVE_CONFIG:
    case cmd::ID_FILE_SAVE:
        OnSaveConfigFile();
        return true;
    case IDC_CLOSE:
        if (MayLeave())
            OnClose();
        return true;
    case cmd::ID_FILE_NEW:
    case IDC_GROUP:
        return true;
    default:
        return false;
    }
}

bool CConfig::OnUpdateCommand(int, bool&, bool&, QString&)
{
    return false;
}

void CConfig::setDeviceType(int type)
{
    if (type < 1 || type > 7)
        return;
    m_deviceType = type;
    if (m_sheet)
        m_sheet->SetDeviceType(type);
    if (m_document)
        m_document->SetInstrumentType(type);
}

void CConfig::enableEditorControls(bool enable)
{
    m_close->setEnabled(enable);
    // Write needs a connected unit, as the link's messages keep it: a request that ends with the unit
    // gone (its "Quorel Listening" arrived while the failure box was up) leaves Write greyed until
    // "Quorel Connected".
    CCommsBase* unit = enable ? comms() : nullptr;
    m_write->setEnabled(unit && unit->IsUnitConnected());
    m_host->EnableNavigation(enable);
    update();
}

void CConfig::showWaitBox(const QString& caption)
{
    if (!m_wait)
        return;
    m_wait->SetTexts(T("Writing to Instrument - Please Wait..."), caption);
    m_wait->show();
}

void CConfig::hideWaitBox()
{
    if (m_wait)
        m_wait->hide();
}

void CConfig::sendTrayOption(int option)
{
    if (QObject* frame = m_host->MainFrameWindow())
        SendRegisteredMessage(frame, msg::TrayMenuOption, WPARAM_T(option));
}

// ---- What leaving would lose.

void CConfig::noteParametersKept()
{
    m_keptEdits = m_sheet ? m_sheet->EditCount() : 0;
}

bool CConfig::HoldsUnsavedChanges() const
{
    if (!m_loaded || !m_document || m_state == StateReading)
        return false;
    // What the user changes reaches the document when its page is left; a page may also store, as it
    // is left, values it was never shown (levels a sensor does not have are stored as 0): the user's
    // changes are counted on the pages, not read from the document's bytes.
    return m_sheet && (m_sheet->EditCount() != m_keptEdits || m_sheet->IsPageInFrontChanged());
}

QString CConfig::LeaveQuestion()
{
    return T("The parameter changes in the editor have not been written to the Quorel or saved to a file.") +
           QStringLiteral("\r\n\r\n") +
           T("Discard them? (No keeps them in the editor, to write to the Quorel or save to a file.)");
}

QString CConfig::WriteRunningQuestion()
{
    return T("The parameters are being written to the Quorel. Leaving now stops the write part way: the "
             "Quorel keeps some of the new parameters and some of the old ones.") +
           QStringLiteral("\r\n\r\n") + T("Leave anyway? (No lets the write finish.)");
}

bool CConfig::IsWriteRunning() const
{
    return m_state == StatePreWriteRead || m_state == StateWriting || m_state == StateClearingLog;
}

bool CConfig::MayLeave()
{
    // A write under way is stopped by leaving, whether or not the parameters were changed here (a
    // file's parameters count as kept): the unit would be left part written.
    if (IsWriteRunning())
        return Prompt::current().destructiveYesNo(WriteRunningQuestion(), T("Edit Parameters"),
                                                  Prompt::Icon::Warning) == Prompt::Answer::Yes;
    if (!HoldsUnsavedChanges())
        return true;
    return Prompt::current().destructiveYesNo(LeaveQuestion(), T("Edit Parameters"), Prompt::Icon::Warning) ==
           Prompt::Answer::Yes;
}

// ---- Reading.

void CConfig::StartRetrieve()
{
    if (m_sheet && !m_sheet->IsLoadingShown())
        m_sheet->ShowLoadingPage();
    CCommsBase* unit = comms();
    if (unit)
        setDeviceType(unit->GetDeviceType());
    if (const int topic = ConfigRules::HelpTopic(m_deviceType); topic >= 0 && unit)
        m_host->SetHelpTopic(topic);
    m_state = StateReading;
    enableEditorControls(false);
    m_bufferB = boost::make_shared<QByteArray>();
    if (!unit || !unit->ReadParameters(this, m_bufferB, 0))
        OnCommsFailed(0);
}

// ---- Writing.

bool CConfig::unitMatches(CCommsBase* unit) const
{
    const int documentType = m_document ? m_document->GetInstrumentType() : m_deviceType;
    return ConfigRules::UnitMatchesDocument(unit->GetDeviceType(), unit->GetModelCode(), documentType);
}

void CConfig::reportMismatch()
{
    Prompt::current().warning(
        T("The current configuration of the Quorel does not match the configuration to be uploaded"));
}

void CConfig::afterRequestStarted(int deviceType)
{
    if (m_host->IsTrayMode()) {
        m_host->HideMainWindow();
        sendTrayOption(7);
    } else {
        showWaitBox(deviceType == 6 ? QStringLiteral("Trelvix") : QStringLiteral("Trelvix-G"));
    }
}

void CConfig::uploadRefused()
{
    hideWaitBox();
    Prompt::current().stop(T("Configuration Upload Failed due to a communications error"));
    enableEditorControls(true);
    m_state = StateIdle;
}

void CConfig::OnWriteToInstrument()
{
    // Held across the page check, the other-model question and the log question: each may show a box,
    // whose event loop can see the comms object replaced.
    const CommsRef ref(comms());
    CCommsBase* unit = ref.get();
    if (!unit || !unit->IsUnitConnected()) {
        Prompt::current().stop(T("Communications Error"));
        return;
    }
    // Parameters from a file have met no page check: every page checks its values before they go to
    // the unit (a level past the sensor's limit would give a unit that never alarms). Parameters read
    // from the unit were checked on each page the user left.
    const bool fromFile = m_document && !m_document->IsFromInstrument();
    if (m_sheet && !(fromFile ? m_sheet->CheckEveryPage() : m_sheet->ReactivateCurrentPage()))
        return;
    if (!(unit = ref.GetOrTell()))
        return;
    if (!m_document || !unitMatches(unit)) {
        reportMismatch();
        return;
    }
    // Kept after a broken write, the edits wait for the unit they were read from; another unit of the
    // same type connected in its place is not given them.
    if (m_forUnit && !m_readFromSerial.isEmpty() && unit->GetSerialNumberText() != m_readFromSerial) {
        Prompt::current().stop(T("These parameters were read from the Quorel with serial number %1, but the "
                                 "Quorel connected now is %2. Nothing was written: connect the Quorel they "
                                 "were read from to write them, or save them to a file.")
                                   .arg(m_readFromSerial, unit->GetSerialNumberText()));
        return;
    }
    // A file opened without the unit met no unit test: a damaged Type B-D image is not written, and
    // one of another unit type only when the user says so (opened over the unit, the file was tested
    // so when it was opened).
    if (!m_forUnit && (m_deviceType == 2 || m_deviceType == 3)) {
        const ConfigRules::UnitFit fit =
            ConfigRules::TypeBcdImageFitsUnit(m_document->GetImageByte(0), unit->GetModelCode());
        if (!unitFitAccepted(fit, QFileInfo(m_document->GetPathName()).fileName(),
                             m_document->GetImageByte(0), m_document->GetImageByte(300), unit->GetModelCode(),
                             unit->GetDeviceType() == 3, true))
            return;
        // The question ran the event loop, in which the comms object may have been replaced.
        if (!(unit = ref.GetOrTell()))
            return;
    }
    if (m_deviceType == 1 && (m_typeALogClear || !m_forUnit)) {
        if (Prompt::current().destructiveOkCancel(
                T("The Instrument Log will be cleared, Do you want to continue?"),
                T("Some options require units log to be cleared")) != Prompt::Answer::Ok)
            return;
        if (!(unit = ref.GetOrTell()))
            return;
        m_state = StateClearingLog;
        enableEditorControls(false);
        showWaitBox(QStringLiteral("Trelvix-G"));
        if (!unit->ClearLog(this))
            uploadRefused();
        return;
    }
    bool accepted = false;
    m_patchWrite = false;
    if (m_deviceType == 6 || m_deviceType == 7) {
        m_state = StateWriting;
        enableEditorControls(false);
        m_bufferA = boost::make_shared<QByteArray>();
        if (m_deviceType == 6)
            m_document->BuildQR5400Container(*m_bufferA);
        else
            m_document->BuildCorvelleContainer(*m_bufferA, CorvelleTarget::Unit);
        m_sentEdits = m_sheet ? m_sheet->EditCount() : 0;
        accepted = unit->WriteParameters(this, m_bufferA, 2);
    } else {
        m_state = StatePreWriteRead;
        enableEditorControls(false);
        m_bufferA = boost::make_shared<QByteArray>();
        accepted = unit->ReadParameters(this, m_bufferA, 2);
    }
    if (!accepted) {
        uploadRefused();
        return;
    }
    afterRequestStarted(m_deviceType);
}

// ---- Answers.

void CConfig::OnCommsFinished()
{
    CCommsBase* unit = comms();
    switch (m_state) {
    case StateReading: {
        const bool loaded =
            m_bufferB && m_document && m_document->LoadImage(*m_bufferB, false) == ImageLoad::Loaded;
        if (!loaded) {
            OnCommsFailed(0);
            return;
        }
        enableEditorControls(true);
        if (m_sheet)
            m_sheet->BuildPages(m_document);
        m_readFromSerial = unit ? unit->GetSerialNumberText() : QString();
        m_loaded = true;
        noteParametersKept();
        m_unwrittenChanges = false;
        m_state = StateIdle;
        if (m_host->IsTrayMode())
            sendTrayOption(6);
        return;
    }
    case StateClearingLog:
        m_state = StatePreWriteRead;
        m_bufferA = boost::make_shared<QByteArray>();
        if (!unit || !unit->ReadParameters(this, m_bufferA, 2))
            uploadRefused();
        return;
    case StatePreWriteRead:
        m_state = StateWriting;
        m_host->Pause(50);
        m_bufferB = boost::make_shared<QByteArray>();
        if (m_document)
            m_document->GetWritableImage(*m_bufferB);
        m_sentEdits = m_sheet ? m_sheet->EditCount() : 0;
        if (!unit || !unit->WriteParameters(this, m_bufferB, m_forUnit ? 1 : 3))
            uploadRefused();
        return;
    case StateWriting:
        hideWaitBox();
        m_unwrittenChanges = false;
        // What was sent is in the unit now (a patch's changes were never the editor's).
        if (!m_patchWrite)
            m_keptEdits = m_sentEdits;
        enableEditorControls(true);
        if (!m_host->IsTrayMode())
            m_host->ShowSelfClosingMessage(this, T("Configuration Uploaded OK"));
        m_state = StateIdle;
        if (m_forUnit) {
            if (m_host->IsTrayMode())
                sendTrayOption(6);
            OnClose();
        }
        return;
    default:
        return;
    }
}

void CConfig::OnCommsFailed(int code)
{
    hideWaitBox();
    if (m_state == StatePreWriteRead || m_state == StateWriting || m_state == StateClearingLog) {
        writeFailed(code);
        return;
    }
    if (code == 8) {
        Prompt::current().stop(T("Serial Number mismatch!"));
        if (CCommsBase* unit = comms()) {
            if (unit->IsCommsEnabled())
                unit->BackToListening();
            else
                unit->NoComms(false);
        }
    } else if (code == 0) {
        if (m_state == StateReading)
            Prompt::current().stop(T("Configuration Download Failed due to a communications error"));
        else if (m_state != StateIdle)
            Prompt::current().stop(T("Configuration Upload Failed due to a communications error"));
    }
    enableEditorControls(true);
    m_state = StateIdle;
    OnClose();
}

void CConfig::writeFailed(int code)
{
    // The link went (or the unit changed) during a write: the unit holds none, or only a part, of
    // what was sent. The editor stays open with every change, to be written again or saved to a file.
    // A patch's changes were only in the write: the editor still shows the parameters it was run on,
    // and writing those again would not apply the patch.
    const QString kept =
        m_patchWrite
            ? T("The Quorel was not written, or only in part. The patch is not in the editor: load the patch "
                "again once the Quorel is connected.")
            : T("The Quorel was not written, or only in part. Your changes are still in the editor: write "
                "them again once the Quorel is connected, or save them to a file.");
    // Marked before the box: while it is up, its event loop delivers what the comms posted behind the
    // failure ("Quorel No Comms" when the unit was unplugged), which must not close the editor.
    m_unwrittenChanges = true;
    Prompt::current().stop((code == 8 ? T("Serial Number mismatch!")
                                      : T("Configuration Upload Failed due to a communications error")) +
                           QStringLiteral("\r\n\r\n") + kept);
    if (code == 8) {
        if (CCommsBase* unit = comms()) {
            if (unit->IsCommsEnabled())
                unit->BackToListening();
            else
                unit->NoComms(false);
        }
    }
    m_unwrittenChanges = true;
    m_state = StateIdle;
    enableEditorControls(true);
}

void CConfig::OnClose()
{
    hideWaitBox();
    m_unwrittenChanges = false;
    m_loaded = false;
    m_host->CloseConfigPage();
}

LPARAM_T CConfig::onRegisteredMessage(const RegisteredMessage& message)
{
    const std::uint32_t id = message.id;
    if (id == msg::CommsFinished) {
        OnCommsFinished();
    } else if (id == msg::CommsFailed) {
        OnCommsFailed(int(message.wParam));
    } else if (id == msg::DoPatch) {
        OnDoPatch();
    } else if (id == msg::CommsBusy) {
        m_write->setEnabled(false);
    } else if (id == msg::CommsIdle) {
        // A link that has lost its unit posts its last idle message after "Quorel Listening": Write
        // needs a unit that is still connected.
        CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
        m_write->setEnabled(comms && comms->IsUnitConnected());
    } else if (id == msg::QuorelConnected) {
        m_write->setEnabled(true);
    } else if (id == msg::QuorelInRange) {
        m_write->setEnabled(false);
        m_close->setEnabled(true);
    } else if (id == msg::QuorelListening || id == msg::QuorelNoComms) {
        m_write->setEnabled(false);
        m_close->setEnabled(true);
        if (m_forUnit && m_host->IsConfigPageShown() && !m_unwrittenChanges)
            OnClose();
    }
    return 0;
}
