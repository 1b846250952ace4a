#include "app/StartPage.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <boost/make_shared.hpp>

#include "app/StartPageChecks.h"
#include "app/StartPageHost.h"
#include "comms/CommsBase.h"
#include "comms/CommsRef.h"
#include "comms/CommsTexts.h"
#include "comms/LinkNames.h"
#include "controls/ColorStatic.h"
#include "controls/ControlId.h"
#include "controls/Logo.h"
#include "controls/PictureEx.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

const QString kCommunications = QStringLiteral("Communications");

// Form 106's controls and their places in dialog units.
struct Placement
{
    int id;
    int x, y, w, h;
};
constexpr Placement kPlacements[] = {
    {CStartPage::IDC_DOWNLOAD_LOG, 31, 192, 111, 17},
    {CStartPage::IDC_OPEN_LOG_FILE, 31, 221, 111, 17},
    {CStartPage::IDC_INSTRUMENT_PARAMETERS, 160, 192, 111, 17},
    {CStartPage::IDC_OPEN_PARAMETER_FILE, 160, 221, 111, 17},
    {CStartPage::IDC_CLEAR_LOG, 289, 192, 111, 17},
    {CStartPage::IDC_SET_DATE_TIME, 289, 221, 111, 17},
    {CStartPage::IDC_EXIT, 182, 282, 65, 17},
    {CStartPage::IDC_GROUP, 8, 170, 424, 104},
    {CStartPage::IDC_STATUS_CAPTION, 12, 158, 147, 13},
    {CStartPage::IDC_STATUS_LINE, 161, 158, 278, 13},
    {CStartPage::IDC_LOGO, 39, 14, 356, 126},
    {CStartPage::IDC_PICTURE, 330, 30, 20, 20},
    {CStartPage::IDC_CONNECT_FTP, 160, 250, 110, 17},
};

// Dialog units in pixels for one font: a horizontal unit is a quarter of the font's average character
// width (of the 52 letters), a vertical unit an eighth of its height. Measured once for all the controls.
struct DialogUnits
{
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetricsF metrics(font);
        baseX = metrics.horizontalAdvance(
                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                52.0;
        baseY = metrics.height();
    }

    QRect toPixels(const Placement& p) const
    {
        const auto px = [](int units, double base, int perBase) { return int(units * base / perBase + 0.5); };
        return QRect(px(p.x, baseX, 4), px(p.y, baseY, 8), px(p.w, baseX, 4), px(p.h, baseY, 8));
    }

    // Raises the units, each axis on its own, so that `p` is at least `size` pixels.
    void AtLeast(const Placement& p, QSize size)
    {
        if (p.w > 0)
            baseX = std::max(baseX, size.width() * 4.0 / p.w);
        if (p.h > 0)
            baseY = std::max(baseY, size.height() * 8.0 / p.h);
    }

    double baseX = 0;
    double baseY = 0;
};

QPushButton* makeButton(QWidget* form, int id, const char* text, bool enabled)
{
    auto* button = new QPushButton(QString::fromLatin1(text), form);
    SetControlId(button, id);
    button->setEnabled(enabled);
    return button;
}

} // namespace

CStartPage::CStartPage(StartPageHost* host, QWidget* parent)
    : QScrollArea(parent), m_host(host), m_instrumentDate(boost::make_shared<OleDateTime>())
{
    SetControlId(this, kFormId);
    setFrameShape(QFrame::NoFrame);
    // The page itself draws no focus: Tab goes round its buttons only. It still takes the focus when
    // its window is activated or clicked, where the buttons' commands and the page's own keys need it.
    setFocusPolicy(Qt::ClickFocus);
    buildControls();
}

CStartPage::~CStartPage() = default;

void CStartPage::buildControls()
{
    m_form = new QWidget;
    m_form->setAutoFillBackground(true);
    QPalette white = m_form->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_form->setPalette(white);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(white);

    // Form 106, in the order of its template. The group box goes first so that it lies beneath the
    // buttons it frames.
    m_group = new QGroupBox(m_form);
    SetControlId(m_group, IDC_GROUP);
    m_downloadLog = makeButton(m_form, IDC_DOWNLOAD_LOG, "Download Log", false);
    m_openLogFile = makeButton(m_form, IDC_OPEN_LOG_FILE, "Open Log File", true);
    m_instrumentParameters = makeButton(m_form, IDC_INSTRUMENT_PARAMETERS, "Instrument Parameters", false);
    m_openParameterFile = makeButton(m_form, IDC_OPEN_PARAMETER_FILE, "Open Parameter File", true);
    m_clearLog = makeButton(m_form, IDC_CLEAR_LOG, "Clear Log", false);
    m_setDateTime = makeButton(m_form, IDC_SET_DATE_TIME, "Set Date and Time", false);
    m_exit = makeButton(m_form, IDC_EXIT, "Exit", true);
    m_statusCaption = new CColorStatic(QStringLiteral("Current Quorel Communications Status:"), m_form);
    SetControlId(m_statusCaption, IDC_STATUS_CAPTION);
    m_statusCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_status = new CColorStatic(QStringLiteral("Communications Inactive"), m_form);
    SetControlId(m_status, IDC_STATUS_LINE);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_logo = new CLogo(m_form);
    SetControlId(m_logo, IDC_LOGO);
    m_picture = new CPictureEx(m_form);
    SetControlId(m_picture, IDC_PICTURE);
    m_connectFtp = makeButton(m_form, IDC_CONNECT_FTP, "Connect to FTP Server", true);

    connect(m_downloadLog, &QPushButton::clicked, this, &CStartPage::OnDownloadLog);
    connect(m_openLogFile, &QPushButton::clicked, this, &CStartPage::OnOpenLogFile);
    connect(m_instrumentParameters, &QPushButton::clicked, this, &CStartPage::OnInstrumentParameters);
    connect(m_openParameterFile, &QPushButton::clicked, this, &CStartPage::OnOpenParameterFile);
    connect(m_clearLog, &QPushButton::clicked, this, &CStartPage::OnClearLog);
    connect(m_setDateTime, &QPushButton::clicked, this, &CStartPage::OnSetDateTime);
    connect(m_exit, &QPushButton::clicked, this, &CStartPage::OnExit);
    connect(m_connectFtp, &QPushButton::clicked, this, &CStartPage::OnConnectFtp);

    placeControls();
    setWidget(m_form);
    setWidgetResizable(true);
    m_form->installEventFilter(this);
}

void CStartPage::placeControls()
{
    DialogUnits units(m_form->font());
    // A small program font would shrink the logo below its picture: the page is then laid out at the
    // least units that keep the logo whole (its picture above its notice band, the notice uncut).
    for (const Placement& p : kPlacements) {
        if (p.id == IDC_LOGO && m_logo)
            units.AtLeast(p, m_logo->WholeSize());
    }
    for (const Placement& p : kPlacements) {
        if (QWidget* control = FindControl(m_form, p.id))
            control->setGeometry(units.toPixels(p));
    }
}

void CStartPage::OnInitialUpdate()
{
    if (m_host)
        m_host->ApplyLanguageFont(this);
    m_status->SetBkColor(Qt::white);
    m_status->SetTextColor(QColor(255, 0, 0));
    m_statusCaption->SetBkColor(Qt::white);
    layOut(); // the form's units follow the font just given
    // A notice wider than the logo's band (known once the logo has painted) lays the page out again.
    connect(m_logo, &CLogo::NoticeCut, this, &CStartPage::layOut, Qt::UniqueConnection);

    m_statusCaption->setText(TranslateText(QStringLiteral("Current Quorel Communications Status:")));
    m_clearLog->setText(TranslateText(QStringLiteral("Clear Log")));
    m_downloadLog->setText(TranslateText(QStringLiteral("Download Log")));
    m_connectFtp->setText(TranslateText(QStringLiteral("Connect to FTP Server")));
    m_instrumentParameters->setText(TranslateText(QStringLiteral("Instrument Parameters")));
    m_exit->setText(TranslateText(QStringLiteral("Exit")));
    m_openLogFile->setText(TranslateText(QStringLiteral("Open Log File")));
    m_setDateTime->setText(TranslateText(QStringLiteral("Set Date and Time")));
    m_openParameterFile->setText(TranslateText(QStringLiteral("Open Parameter File")));
    m_status->setText(TranslateText(QStringLiteral("Communications Inactive")));

    if (Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 0) == 0)
        m_picture->hide();
}

void CStartPage::layOut()
{
    placeControls();
    m_centre.SetParent(m_form);
    // Every control but the picture area, in this order.
    for (int id : {IDC_LOGO, IDC_STATUS_CAPTION, IDC_STATUS_LINE, IDC_GROUP, IDC_DOWNLOAD_LOG,
                   IDC_INSTRUMENT_PARAMETERS, IDC_CLEAR_LOG, IDC_OPEN_LOG_FILE, IDC_OPEN_PARAMETER_FILE,
                   IDC_SET_DATE_TIME, IDC_EXIT, IDC_CONNECT_FTP})
        m_centre.AddControl(id);
    m_groupExtent = m_centre.GetExtent();
    // Scroll bars appear once the page is smaller than the group.
    m_form->setMinimumSize(m_groupExtent.size());
    onFormResized();
}

void CStartPage::OnActivateView(bool)
{
    if (!m_host)
        return;
    m_host->LoadMainToolBar(kToolBarId);
    m_host->SetHelpTopic(kHelpTopic);
}

bool CStartPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::Resize)
        onFormResized();
    return QScrollArea::eventFilter(watched, event);
}

void CStartPage::onFormResized()
{
    m_centre.CentreControls();
}

void CStartPage::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QScrollArea::customEvent(event);
}

// ---- Commands.

void CStartPage::OnDownloadLog()
{
    if (m_host)
        m_host->DownloadLog(0);
}

void CStartPage::OnInstrumentParameters()
{
    if (m_host)
        m_host->ShowConfigPage(1);
}

void CStartPage::OnOpenLogFile()
{
    if (!m_host)
        return;
    m_host->PostFileOpenToSessionSelector();
    m_host->ShowSessionSelector();
}

void CStartPage::OnOpenParameterFile()
{
    if (!m_host)
        return;
    m_host->ShowConfigPage(0);
    m_host->PostFileOpenToConfig();
}

void CStartPage::OnSetDateTime()
{
    if (m_host)
        m_host->RunSetTimeDialog(this);
}

void CStartPage::OnClearLog()
{
    const CommsRef unit(m_host ? m_host->Comms() : nullptr);
    if (unit && !comms::ReachesLogAndClock(unit->GetDeviceType())) {
        Prompt::current().information(comms::LogAndClockOutOfReachText());
        return;
    }
    const Prompt::Answer answer = Prompt::current().destructiveYesNo(
        TranslateText(
            QStringLiteral("You are about to CLEAR the log. This is NOT recoverable. Are you sure?")),
        TranslateText(QStringLiteral("Clearing Log")), Prompt::Icon::Warning);
    if (answer != Prompt::Answer::Yes || !m_host)
        return;
    // The question ran the event loop, in which the comms object may have been replaced.
    CCommsBase* comms = unit.GetOrTell();
    if (!comms)
        return;
    m_host->SetCommsOperation(0); // clear log
    comms->ClearLogOrTell(m_host->MainFrameWindow());
}

void CStartPage::OnConnectFtp()
{
    // Only the program's own temp folder, only its own files (no sub-folders), only these two kinds.
    const QDir temp(Paths::TempFolder());
    if (temp.exists()) {
        for (const char* pattern : {"*.cfg", "*.log"}) {
            const QStringList names =
                temp.entryList({QString::fromLatin1(pattern)}, QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& name : names) {
                const QString path = temp.filePath(name);
                const bool removed = m_host ? m_host->RemoveFile(path) : QFile::remove(path);
                if (!removed) {
                    Prompt::current().stop(
                        TranslateText(QStringLiteral("Could not delete the temporary file")) +
                        QStringLiteral(" \"") + QDir::toNativeSeparators(path) + QStringLiteral("\""));
                    return;
                }
            }
        }
    }
    if (m_host)
        m_host->LoadRemoteFiles(0);
}

void CStartPage::OnExit()
{
    if (m_host)
        m_host->CloseMainWindow();
}

void CStartPage::OnFileOpen()
{
    if (m_host)
        m_host->PostFileOpenToSessionSelector();
}

bool CStartPage::OnCommand(int id)
{
    switch (id) {
    case IDC_DOWNLOAD_LOG:
        OnDownloadLog();
        return true;
    case IDC_INSTRUMENT_PARAMETERS:
        OnInstrumentParameters();
        return true;
    case IDC_OPEN_LOG_FILE:
        OnOpenLogFile();
        return true;
    case IDC_OPEN_PARAMETER_FILE:
    case ID_OPEN_PARAMETER_FILE:
        OnOpenParameterFile();
        return true;
    case IDC_SET_DATE_TIME:
        OnSetDateTime();
        return true;
    case IDC_CLEAR_LOG:
        OnClearLog();
        return true;
    case IDC_CONNECT_FTP:
        OnConnectFtp();
        return true;
    case IDC_EXIT:
        OnExit();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_MRU_FIRST:
        return true; // no action
    default:
        return false;
    }
}

bool CStartPage::OnUpdateCommand(int id, QAction* action)
{
    if (!action)
        return false;
    if (id == ID_FILE_OPEN) {
        action->setText(TranslateText(QStringLiteral("&Open")));
        return true;
    }
    if (id == ID_OPEN_PARAMETER_FILE) {
        action->setText(TranslateText(QStringLiteral("Open Parameter File")));
        return true;
    }
    return false;
}

// ---- Connection state.

QPushButton* CStartPage::Button(int id) const
{
    return FindControlAs<QPushButton>(m_form, id);
}

QString CStartPage::StatusText() const
{
    return m_status->text();
}

QColor CStartPage::StatusColour() const
{
    return m_status->TextColor();
}

void CStartPage::setInstrumentButtons(bool enable)
{
    for (QPushButton* b : {m_downloadLog, m_instrumentParameters, m_clearLog, m_setDateTime})
        b->setEnabled(enable);
}

void CStartPage::setFtpButton(bool enable)
{
    m_connectFtp->setEnabled(enable);
}

void CStartPage::setStatus(const QString& text, const QColor& colour)
{
    m_status->setText(text);
    m_status->SetTextColor(colour);
}

void CStartPage::setFtpButtonOnly()
{
    setInstrumentButtons(false);
    setFtpButton(true);
}

void CStartPage::setBarStatus(const QColor& colour)
{
    // A port or relay problem names what it is about: it stands without the device type's name.
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    if (comms && comms->StatusTextStandsAlone())
        setStatus(barText(), colour);
    else
        setStatus(comms::StatusWithDeviceTypeName(barText(), deviceTypeName()), colour);
}

QString CStartPage::barText() const
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    return comms && comms->StatusText() ? comms->StatusText()->text() : QString();
}

QString CStartPage::deviceTypeName() const
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    return comms ? comms->GetDeviceTypeName() : QString();
}

int CStartPage::deviceType() const
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    return comms ? comms->GetDeviceType() : 0;
}

LPARAM_T CStartPage::onRegisteredMessage(const RegisteredMessage& message)
{
    const std::uint32_t id = message.id;
    if (id == msg::CommsBusy) {
        setInstrumentButtons(false);
        setFtpButton(false);
        return 1;
    }
    if (id == msg::CommsIdle) {
        CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
        const int linkState = comms ? comms->GetLinkState() : 0;
        // 4: disconnecting. The state is read when the message arrives, not when it was posted: a
        // link's worker that has lost its unit may already be listening again or in error, so the
        // instrument buttons also need a unit that is still connected.
        const bool unitConnected = comms && comms->IsUnitConnected();
        setInstrumentButtons(linkState != 4 && unitConnected);
        setFtpButton(true);
        if (LinkNames::LinkOverIrDA() == 0 && linkState == 1) { // Bluetooth link, listening
            setFtpButtonOnly();
        }
        return 1;
    }
    if (id == msg::QuorelConnected) {
        onQuorelConnected();
        return 1;
    }
    if (id == msg::QuorelInRange) {
        setBarStatus(QColor(0, 127, 0));
        return 1;
    }
    if (id == msg::QuorelInRangeOnStartUp) {
        setBarStatus(QColor(127, 0, 0));
        return 1;
    }
    if (id == msg::QuorelListening) {
        const int type = deviceType();
        const bool showBar = (type >= 0 && type <= 3) || type == 7;
        setStatus(showBar ? barText() : QString(), QColor(0, 0, 127));
        setFtpButtonOnly();
        return 1;
    }
    if (id == msg::QuorelNoComms) {
        setBarStatus(QColor(255, 0, 0));
        setFtpButtonOnly();
        return 1;
    }
    if (id == msg::QuorelDisconnecting) {
        CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
        if (!comms || !comms->StatusText())
            return 0;
        setBarStatus(QColor(0, 0, 0));
        setFtpButtonOnly();
        return 1;
    }
    if (id == msg::CommsFinished) {
        onCommsFinished();
        return 1;
    }
    if (id == msg::CommsFailed) {
        if (m_readingDates)
            datesNotChecked();
        return 1; // any other step stays where it is
    }
    return 0; // "Start Anim" and anything else
}

void CStartPage::onQuorelConnected()
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    const int type = deviceType();
    if (type == 7) {
        setStatus(barText(), QColor(0, 127, 0));
    } else {
        const QString serial = comms ? comms->GetSerialNumberText() : QString();
        setStatus(TranslateText(QStringLiteral("Connected to")) + QStringLiteral(" ") + deviceTypeName() +
                      QStringLiteral(" ") + TranslateText(QStringLiteral("Serial No.:")) + serial,
                  QColor(0, 127, 0));
    }
    setInstrumentButtons(true);
    setFtpButton(false);
    const QString serialText = comms ? comms->GetSerialNumberText() : QString();
    m_unitKey = serialText.isEmpty() ? QString() : QString::number(type) + QLatin1Char('/') + serialText;
    m_connectStep = STEP_CLOCK;
    *m_instrumentDate = OleDateTime::invalid();
    m_readingDates = true;
    requestDate(&CCommsBase::ReadClock);
}

void CStartPage::requestDate(bool (CCommsBase::*read)(QObject*, const boost::shared_ptr<OleDateTime>&))
{
    // A refused request ends the sequence where it is, as before.
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    if (!comms || !(comms->*read)(this, m_instrumentDate))
        m_readingDates = false;
}

void CStartPage::datesNotChecked()
{
    m_readingDates = false;
    m_connectStep = STEP_CLOCK;
    setStatus(TranslateText(QStringLiteral("The calibration dates could not be checked.")),
              QColor(255, 0, 0));
    setInstrumentButtons(true);
    sendConnectFinished();
}

// The post-connect sequence: each "Comms Finished" carries out the current step; every step but the
// last asks the comms object for the next reply. A date read that fails ends the sequence with the
// status "could not be checked"; a refused request ends it where it is.
void CStartPage::onCommsFinished()
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    if (!comms)
        return;
    const int type = comms->GetDeviceType();
    using namespace StartPageChecks;

    switch (m_connectStep) {
    case STEP_CLOCK: {
        *m_instrumentDate = ReplaceInvalidDate(*m_instrumentDate, type);
        const int tolerance = Profile::GetInt(kCommunications, QStringLiteral("Time check tolerence"), 0);
        const OleDateTime now = m_host->Now();
        if (IsClockSuspect(*m_instrumentDate, now, tolerance) && firstWarning(QStringLiteral("clock"))) {
            const Prompt::Answer answer = Prompt::current().yesNo(
                TranslateText(QStringLiteral("Warning -- Clock may not be set correctly!!")) +
                    QStringLiteral("\r\n") + TranslateText(QStringLiteral("Would you like to set it?")),
                TranslateText(QStringLiteral("Warning!")), Prompt::Icon::Question);
            if (answer == Prompt::Answer::Yes)
                OnSetDateTime();
        }
        // The dialog may have run a nested loop: ask again for the comms object.
        comms = m_host->Comms();
        if (!comms)
            return;
        if (type == 1) {
            m_connectStep = STEP_TYPE_A_CLOCK;
            requestDate(&CCommsBase::ReadClock);
        } else if (type == 2 || type == 3) {
            m_readingDates = false;
            setInstrumentButtons(true);
            sendConnectFinished(); // the step stays 0: the sequence has ended
        } else {
            m_readingDates = false;
            m_connectStep = STEP_FIRMWARE_VERSION;
            RequestRegisters(14, 2);
        }
        return;
    }
    case STEP_TYPE_A_CLOCK: {
        const bool clockValid = m_instrumentDate->isValid();
        *m_instrumentDate = ReplaceInvalidDate(*m_instrumentDate, type);
        // A clock that does not read back (the user left it unset) cannot tell whether a calibration
        // is due: measured against its stand-in first day, no calibration would ever be overdue. The
        // computer's clock stands in for it, so an overdue calibration is still reported.
        m_instrumentClock = clockValid ? *m_instrumentDate : m_host->Now();
        m_connectStep = STEP_USER_CAL;
        requestDate(&CCommsBase::ReadUserCalDate);
        return;
    }
    case STEP_USER_CAL: {
        checkCalibration(type, "User cal warning", "Warning -- User Calibration Due!!!", 0);
        m_connectStep = STEP_FACTORY_CAL;
        requestDate(&CCommsBase::ReadFactoryCalDate);
        return;
    }
    case STEP_FACTORY_CAL: {
        checkCalibration(type, "Factory cal warning", "Warning -- Authorised Calibration Due!!!", 1);
        m_readingDates = false;
        m_connectStep = STEP_CLOCK;
        setInstrumentButtons(true);
        setFtpButton(true);
        sendConnectFinished();
        return;
    }
    case STEP_FIRMWARE_VERSION: {
        const std::optional<int> version = FirmwareVersionFromReply(*m_registerReply);
        if (!version) {
            reportShortReply();
            return;
        }
        comms->SetFirmwareVersion(*version);
        m_firmwareDateText.clear();
        m_connectStep = STEP_FIRMWARE_DATE_1;
        RequestRegisters(16, 7);
        return;
    }
    case STEP_FIRMWARE_DATE_1:
    case STEP_FIRMWARE_DATE_2: {
        const std::optional<QString> characters = RegisterCharacters(*m_registerReply, 7);
        if (!characters) {
            reportShortReply();
            return;
        }
        m_firmwareDateText += *characters;
        const bool first = m_connectStep == STEP_FIRMWARE_DATE_1;
        m_connectStep = first ? STEP_FIRMWARE_DATE_2 : STEP_FIRMWARE_DATE_3;
        if (first)
            RequestRegisters(23, 7);
        else
            RequestRegisters(30, 1);
        return;
    }
    case STEP_FIRMWARE_DATE_3: {
        const std::optional<QString> characters = RegisterCharacters(*m_registerReply, 1);
        if (!characters) {
            reportShortReply();
            return;
        }
        m_firmwareDateText += *characters;
        comms->SetFirmwareDate(ParseFirmwareDate(m_firmwareDateText));
        sendConnectFinished();
        setInstrumentButtons(true);
        setFtpButton(true);
        return; // the step stays 9
    }
    default:
        return;
    }
}

void CStartPage::checkCalibration(int deviceType, const char* profileEntry, const char* text, int kind)
{
    const bool arrivedValid = m_instrumentDate->isValid();
    *m_instrumentDate = StartPageChecks::ReplaceInvalidDate(*m_instrumentDate, deviceType);
    const int setting = Profile::GetInt(kCommunications, QString::fromLatin1(profileEntry), 1);
    if (StartPageChecks::IsCalibrationDue(m_instrumentClock, *m_instrumentDate, arrivedValid, setting) &&
        firstWarning(QStringLiteral("calibration %1").arg(kind)))
        m_host->RunCalibrationWarning(TranslateText(QString::fromLatin1(text)), kind);
}

bool CStartPage::firstWarning(const QString& warning)
{
    if (m_unitKey.isEmpty())
        return true; // a unit that does not tell its serial cannot be recognised again
    const QString key = m_unitKey + QLatin1Char('/') + warning;
    if (m_warned.contains(key))
        return false;
    m_warned.insert(key);
    return true;
}

void CStartPage::sendConnectFinished()
{
    if (QObject* servicePage = m_host ? m_host->ServicePageView() : nullptr)
        SendRegisteredMessage(servicePage, msg::QuorelConnectFinished, 0, 0);
}

void CStartPage::reportShortReply()
{
    Prompt::current().warning(TranslateText(
        QStringLiteral("The instrument's reply was too short; its firmware details were not read.")));
}

bool CStartPage::RequestRegisters(int startRegister, int count)
{
    CCommsBase* comms = m_host ? m_host->Comms() : nullptr;
    if (!comms)
        return false;
    return comms->SendRequestRaw(this, StartPageChecks::BuildRegisterRequest(startRegister, count),
                                 m_registerReply);
}
