/*
 * Builds the service page as a scrolling, centred form with a status line, instrument command
 * buttons, configuration settings and a main button, and wires each click to a handler.
 * OnInitialUpdate loads the file path and two check-box flags from the "Production" profile
 * section, and saveProfile writes them back once, from the close event or the destructor.
 * SetConfigFilePath chooses between configuration and patch mode, which renames the main button
 * and enables or disables the configuration controls. Registered comms messages set the status
 * line's text and colour and switch the connected-only buttons. The comms object is fetched
 * through the host at each use.
 */
#include "service/ServicePage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "comms/CommsBase.h"
#include "comms/CommsModes.h"
#include "comms/CommsRef.h"
#include "comms/CommsTexts.h"
#include "controls/ColorStatic.h"
#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "service/ModbusDlg.h"
#include "service/ServiceHost.h"
#include "service/ServiceStatus.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

// Profile section and entry names: OnInitialUpdate reads them and saveProfile writes them, so both
// sides must use the same strings.
const QString kProduction = QStringLiteral("Production");
const QString kConfigFileEntry = QStringLiteral("Production Config File");
const QString kUpdatePcTimeEntry = QStringLiteral("Update Current PC Time");
const QString kSensorDatesEntry = QStringLiteral("Set Sensor Date to Manufacture Date");
// Default path when the profile has no entry; it does not end in "csv", so a fresh page starts in
// configuration mode.
const QString kNoFile = QStringLiteral("No File Currently Selected");

// The text is translated before display, and the control id is set so that Button(id) can find the
// button through FindControlAs.
QPushButton* makeButton(QWidget* parent, int id, const char* text, bool enabled)
{
    auto* b = new QPushButton(TranslateText(QString::fromLatin1(text)), parent);
    SetControlId(b, id);
    b->setEnabled(enabled);
    b->setMinimumHeight(30);
    return b;
}

// The status line: one line wide where the page has the room for it, and wrapped on to more lines
// only where the page is narrower (a small screen, large text), so that it is never cut at the right.
class StatusLine final : public CColorStatic
{
public:
    using CColorStatic::CColorStatic;
    // The width is the larger of the wrapped label's own hint and the single-line text width plus
    // the frame; the height covers one text line plus margins. Example: text measuring 500 px with
    // a frame of 4 gives a width of 504 even when the wrapped hint is 300, so a wide page shows it
    // on one line.
    QSize sizeHint() const override
    {
        const QSize wrapped = CColorStatic::sizeHint();
        const QMargins m = contentsMargins();
        // The horizontal frame is the left and right contents margins plus the label's margin() on
        // each side.
        const int frame = m.left() + m.right() + 2 * margin();
        // Measured as the label measures it when it wraps (a glyph's overhang counts).
        const int oneLine =
            fontMetrics()
                .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), int(Qt::TextSingleLine), text())
                .width();
        return {std::max(wrapped.width(), oneLine + frame),
                fontMetrics().height() + m.top() + m.bottom() + 2 * margin()};
    }
};

// Setting wraps picks StatusLine and turns word wrap on. An id of 0 skips SetControlId, so such a
// text cannot be looked up by id.
CColorStatic* makeText(QWidget* parent, int id, const char* text, const QColor& background = Qt::white,
                       bool wraps = false)
{
    CColorStatic* t = wraps ? new StatusLine(TranslateText(QString::fromLatin1(text)), parent)
                            : new CColorStatic(TranslateText(QString::fromLatin1(text)), parent);
    t->setWordWrap(wraps);
    if (id)
        SetControlId(t, id);
    t->SetBkColor(background);
    return t;
}

// Date fields open a calendar popup and use the locale's short format.
QDateEdit* makeDate(QWidget* parent, int id, const QDate& date)
{
    auto* d = new QDateEdit(date, parent);
    SetControlId(d, id);
    d->setCalendarPopup(true);
    // The locale's short date, always with four year digits.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Example: "M/d/yy" becomes "M/d/yyyy". A format that already contains "yyyy" is left as it
    // is, because replacing "yy" there would double it.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    d->setDisplayFormat(format);
    return d;
}

} // namespace

// The Modbus dialog is created in the initialiser list, before buildControls, because
// setConnectedButtons uses it. Every control pointer is set before the constructor returns.
CServicePage::CServicePage(ServiceHost* host, QWidget* parent)
    : QScrollArea(parent), m_host(host), m_modbusDlg(std::make_unique<CModbusDlg>(host, this))
{
    SetControlId(this, IDD);
    setFrameShape(QFrame::NoFrame);
    buildControls();
}

CServicePage::~CServicePage()
{
    // Skipped if closeEvent already saved. The check boxes still exist here, because Qt deletes
    // child widgets only in the base destructor, after this body.
    saveProfile();
}

void CServicePage::buildControls()
{
    // Every date and time field starts from the host's clock when there is a host, and from the
    // system clock otherwise.
    const QDateTime now = m_host ? m_host->Now() : QDateTime::currentDateTime();
    // The form has no parent until setWidget hands it to the scroll area at the end of this
    // method.
    m_form = new QWidget;
    m_form->setAutoFillBackground(true);
    QPalette white = m_form->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_form->setPalette(white);
    // The viewport is painted white too, so no other colour shows around the form.
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(white);

    // Stretches above and below, and left and right, centre the single column in both directions.
    auto* outer = new QVBoxLayout(m_form);
    outer->addStretch();
    auto* centre = new QHBoxLayout;
    outer->addLayout(centre);
    outer->addStretch();
    centre->addStretch();
    auto* column = new QVBoxLayout;
    centre->addLayout(column);
    centre->addStretch();

    // Status line.
    auto* statusRow = new QHBoxLayout;
    m_statusCaption = makeText(m_form, IDC_STATUS_CAPTION, "Current Quorel Communications Status:");
    m_status = makeText(m_form, IDC_STATUS, "Communications Inactive", Qt::white, true);
    m_status->SetTextColor(QColor(255, 0, 0));
    m_status->setMinimumWidth(420);
    statusRow->addWidget(m_statusCaption);
    // Stretch factor 1 gives the status line all the remaining width of the row.
    statusRow->addWidget(m_status, 1);
    column->addLayout(statusRow);

    // Instrument commands.
    auto* commands = new QGroupBox(m_form);
    SetControlId(commands, 1110);
    auto* commandRow = new QHBoxLayout(commands);
    // Three commands start disabled and are enabled only by setConnectedButtons(true) once a
    // connection completes.
    m_instrumentParameters = makeButton(m_form, IDC_INSTRUMENT_PARAMETERS, "Instrument Parameters", false);
    m_clearLog = makeButton(m_form, IDC_CLEAR_LOG, "Clear Log", false);
    m_setDateTime = makeButton(m_form, IDC_SET_DATE_TIME, "Set Date and Time", false);
    m_getTotalLog = makeButton(m_form, IDC_GET_TOTAL_LOG, "Get Total Log", true);
    m_getTotalConfig = makeButton(m_form, IDC_GET_TOTAL_CONFIG, "Get Total Config", true);
    m_doModbus = makeButton(m_form, IDC_DO_MODBUS, "Do Modbus", true);
    for (QPushButton* b :
         {m_instrumentParameters, m_clearLog, m_setDateTime, m_getTotalLog, m_getTotalConfig, m_doModbus})
        commandRow->addWidget(b);
    column->addWidget(commands);

    // Configuration settings.
    auto* settings = new QGroupBox(m_form);
    SetControlId(settings, 1517);
    auto* grid = new QGridLayout(settings);
    grid->addWidget(makeText(m_form, 1525, "Configuration Settings"), 0, 0, 1, 4);
    grid->addWidget(makeText(m_form, 1531, "Configuration File"), 1, 0);
    // The cyan box shows the chosen path; SetConfigFilePath later replaces this text.
    m_filePath = makeText(m_form, IDC_FILE_PATH, "No File Currently Selected", QColor(0, 255, 255));
    m_filePath->setMinimumWidth(380);
    grid->addWidget(m_filePath, 1, 1, 1, 2);
    m_chooseFile = makeButton(m_form, IDC_CHOOSE_FILE, "...", true);
    m_chooseFile->setMaximumWidth(40);
    grid->addWidget(m_chooseFile, 1, 3);

    auto* mfgLabel = makeText(m_form, 1510, "Manufacturing Date:");
    m_mfgDate = makeDate(m_form, IDC_MFG_DATE, now.date());
    grid->addWidget(mfgLabel, 2, 0);
    grid->addWidget(m_mfgDate, 2, 1);
    m_autoSensorDates = new QCheckBox(m_form);
    SetControlId(m_autoSensorDates, IDC_AUTO_SENSOR_DATES);
    auto* autoText = makeText(m_form, 1522, "Automatically update sensor dates to manufacturing date");
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(m_autoSensorDates);
    autoRow->addWidget(autoText, 1);
    grid->addLayout(autoRow, 3, 0, 1, 4);
    // The widgets collected here are the ones SetPatchMode disables. The file chooser and the main
    // button are not included, so they stay usable in patch mode.
    m_configurationControls << mfgLabel << m_mfgDate << m_autoSensorDates << autoText;
    // Two sensors per grid row: k=0 and k=1 go in row 4 (columns 0–1 and 2–3), and k=5 goes in row
    // 6, columns 2–3. Each label id is 1511+k.
    for (int k = 0; k < 6; ++k) {
        // The label text is converted to Latin-1 because makeText takes a char pointer and
        // rebuilds the string with fromLatin1.
        const QByteArray text = QStringLiteral("Sensor #%1 fitted:").arg(k + 1).toLatin1();
        auto* label = makeText(m_form, 1511 + k, text.constData());
        m_sensorDates[k] = makeDate(m_form, kSensorDateIds[k], now.date());
        grid->addWidget(label, 4 + k / 2, (k % 2) * 2);
        grid->addWidget(m_sensorDates[k], 4 + k / 2, (k % 2) * 2 + 1);
        m_configurationControls << label << m_sensorDates[k];
    }
    // Row 7 follows the three sensor rows, 4 to 6.
    auto* timeLabel = makeText(m_form, 1530, "Instrument Time:");
    m_instrumentDate = makeDate(m_form, IDC_INSTRUMENT_DATE, now.date());
    m_instrumentTime = new QTimeEdit(now.time(), m_form);
    SetControlId(m_instrumentTime, IDC_INSTRUMENT_TIME);
    m_instrumentTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(timeLabel, 7, 0);
    grid->addWidget(m_instrumentDate, 7, 1);
    grid->addWidget(m_instrumentTime, 7, 2);
    m_updatePcTime =
        new QCheckBox(TranslateText(QStringLiteral("Set to PC Time on 'Start Intstrument Config'")), m_form);
    SetControlId(m_updatePcTime, IDC_UPDATE_PC_TIME);
    auto* pcText = makeText(m_form, 1533, "Update to current PC time when writing to unit");
    grid->addWidget(pcText, 8, 0, 1, 2);
    grid->addWidget(m_updatePcTime, 8, 2, 1, 2);
    m_configurationControls << timeLabel << m_instrumentDate << m_instrumentTime << m_updatePcTime << pcText;
    column->addWidget(settings);

    m_main = makeButton(m_form, IDC_MAIN, "Start Instrument Configuration", false);
    m_main->setMinimumHeight(40);
    column->addWidget(m_main);

    // QCheckBox::clicked fires only on user clicks, not on setChecked, so loading the profile in
    // OnInitialUpdate does not copy any dates.
    connect(m_chooseFile, &QPushButton::clicked, this, &CServicePage::OnSelectFile);
    connect(m_main, &QPushButton::clicked, this, &CServicePage::OnStartInstrumentConfiguration);
    connect(m_instrumentParameters, &QPushButton::clicked, this, &CServicePage::OnInstrumentParameters);
    connect(m_clearLog, &QPushButton::clicked, this, &CServicePage::OnClearLog);
    connect(m_setDateTime, &QPushButton::clicked, this, &CServicePage::OnSetDateAndTime);
    connect(m_getTotalLog, &QPushButton::clicked, this, &CServicePage::OnGetTotalLog);
    connect(m_getTotalConfig, &QPushButton::clicked, this, &CServicePage::OnGetTotalConfig);
    connect(m_doModbus, &QPushButton::clicked, this, &CServicePage::OnDoModbus);
    connect(m_autoSensorDates, &QCheckBox::clicked, this, &CServicePage::OnAutoSensorDates);
    // dateChanged also fires on programmatic changes, so any change to the manufacturing date
    // reaches OnManufacturingDateChange.
    connect(m_mfgDate, &QDateEdit::dateChanged, this, &CServicePage::OnManufacturingDateChange);

    // A resizable widget fills a larger viewport, where the stretches centre the column; a smaller
    // viewport gets scroll bars.
    setWidget(m_form);
    setWidgetResizable(true);
}

// SetConfigFilePath also sets the mode from the stored path. The default of 1 leaves both boxes
// checked when the profile has no entry.
void CServicePage::OnInitialUpdate()
{
    if (m_host)
        m_host->ApplyLanguageFont(this);
    SetConfigFilePath(Profile::GetString(kProduction, kConfigFileEntry, kNoFile));
    m_updatePcTime->setChecked(Profile::GetInt(kProduction, kUpdatePcTimeEntry, 1) != 0);
    m_autoSensorDates->setChecked(Profile::GetInt(kProduction, kSensorDatesEntry, 1) != 0);
}

void CServicePage::saveProfile()
{
    // Guards against a second write, since both closeEvent and the destructor call this method.
    if (m_profileSaved)
        return;
    m_profileSaved = true;
    Profile::WriteString(kProduction, kConfigFileEntry, m_configPath);
    Profile::WriteInt(kProduction, kUpdatePcTimeEntry, m_updatePcTime->isChecked() ? 1 : 0);
    Profile::WriteInt(kProduction, kSensorDatesEntry, m_autoSensorDates->isChecked() ? 1 : 0);
}

void CServicePage::closeEvent(QCloseEvent* event)
{
    saveProfile();
    QScrollArea::closeEvent(event);
}

// Deactivation does nothing; activation loads the page's toolbar and clears the help topic.
void CServicePage::OnActivateView(bool activate)
{
    if (!activate || !m_host)
        return;
    m_host->LoadMainToolBar(kToolBarId);
    m_host->SetHelpTopic(0);
}

// Events the registered-message dispatcher does not take go on to QScrollArea.
void CServicePage::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QScrollArea::customEvent(event);
}

// Returns null when there is no host. Callers check for null rather than keeping the pointer.
CCommsBase* CServicePage::comms() const
{
    return m_host ? m_host->Comms() : nullptr;
}

QPushButton* CServicePage::Button(int id) const
{
    return FindControlAs<QPushButton>(m_form, id);
}

// ---- Modes and status.

void CServicePage::SetConfigFilePath(const QString& path)
{
    // The path is kept exactly as given; this is also the string saveProfile writes.
    m_configPath = path;
    m_filePath->setText(path);
    // The exact-case "csv" ending chooses patch mode.
    SetPatchMode(path.endsWith(QStringLiteral("csv")));
}

void CServicePage::SetPatchMode(bool patch)
{
    m_patchMode = patch;
    // The main button's text and the enabled state of the configuration controls both follow the
    // mode.
    m_main->setText(
        TranslateText(patch ? QStringLiteral("Do Patch") : QStringLiteral("Start Instrument Configuration")));
    for (QWidget* w : std::as_const(m_configurationControls))
        w->setEnabled(!patch);
}

// Replaces both the text and the colour; callers that want to keep the colour pass the current
// TextColor().
void CServicePage::setStatus(const QString& text, const QColor& colour)
{
    m_status->setText(text);
    m_status->SetTextColor(colour);
}

// Only the text changes and the current colour is kept, so callers set the colour afterwards.
// Without comms, both parts are empty strings.
void CServicePage::RestoreStatus()
{
    CCommsBase* c = comms();
    m_status->setText(service::PlainStatusText(c && c->StatusText() ? c->StatusText()->text() : QString(),
                                               c ? c->GetDeviceTypeName() : QString()));
}

// m_doModbus is not in this list and stays enabled; the dialog's own Modbus button is switched
// instead. m_main is enabled here whatever the mode.
void CServicePage::setConnectedButtons(bool enable)
{
    for (QPushButton* b :
         {m_instrumentParameters, m_clearLog, m_setDateTime, m_main, m_getTotalLog, m_getTotalConfig})
        b->setEnabled(enable);
    m_modbusDlg->EnableModbusButton(enable);
}

// Builds the plain status text first, then extends it with the device type, firmware version and
// firmware date; the result is shown in green.
void CServicePage::onConnectFinished()
{
    CCommsBase* c = comms();
    if (!c)
        return;
    const QString plain = service::PlainStatusText(c->StatusText() ? c->StatusText()->text() : QString(),
                                                   c->GetDeviceTypeName());
    setStatus(service::ConnectedStatusText(plain, c->GetDeviceType(), c->GetFirmwareVersion(),
                                           c->GetFirmwareDate(), QLocale()),
              QColor(0, 127, 0));
    setConnectedButtons(true);
}

// Returns 1 for messages it handles and 0 otherwise.
LPARAM_T CServicePage::onRegisteredMessage(const RegisteredMessage& message)
{
    const std::uint32_t id = message.id;
    if (id == msg::CommsFinished)
        return onCommsFinished();
    if (id == msg::CommsFailed) {
        commError();
        return 1;
    }
    if (id == msg::QuorelConnected) {
        // A connection is answered by sending QuorelConnectFinished to this page, which is then
        // handled below.
        SendRegisteredMessage(this, msg::QuorelConnectFinished, 0, 0);
        return 1;
    }
    if (id == msg::QuorelConnectFinished) {
        onConnectFinished();
        return 1;
    }
    // Returns 0 and changes nothing while there is no comms object or status text; otherwise it
    // shows blue text and turns off the connected buttons.
    if (id == msg::QuorelListening) {
        CCommsBase* c = comms();
        if (!c || !c->StatusText())
            return 0;
        RestoreStatus();
        m_status->SetTextColor(QColor(0, 0, 127));
        setConnectedButtons(false);
        return 1;
    }
    // Without comms, the status text goes red and the connected buttons are disabled.
    if (id == msg::QuorelNoComms) {
        RestoreStatus();
        m_status->SetTextColor(QColor(255, 0, 0));
        setConnectedButtons(false);
        return 1;
    }
    // Acknowledged with no visible change.
    if (id == msg::QuorelInRange)
        return 1;
    return 0;
}

// ---- Commands.

bool CServicePage::OnCommand(int id)
{
    return id == cmd::ID_FILE_OPEN || id == cmd::ID_FILE_MRU_FILE1;
}

void CServicePage::OnSelectFile()
{
    if (!m_host)
        return;
    // An empty path means the choice was cancelled, so the current path and mode are kept.
    const QString path = m_host->ChooseFile(nullptr, ConfigFolder());
    if (path.isEmpty())
        return;
    SetConfigFilePath(path);
}

void CServicePage::OnInstrumentParameters()
{
    if (m_host)
        m_host->ShowConfigPage(1);
}

void CServicePage::OnClearLog()
{
    // The reference is held across the question below so that a comms object replaced meanwhile
    // can be detected.
    const CommsRef unit(comms());
    // The device check runs only when a comms object exists.
    if (unit && !comms::ReachesLogAndClock(unit->GetDeviceType())) {
        Prompt::current().information(comms::LogAndClockOutOfReachText());
        return;
    }
    const Prompt::Answer answer = Prompt::current().destructiveOkCancel(
        TranslateText(
            QStringLiteral("You are about to CLEAR the log. This is NOT recoverable. Are you sure?")),
        TranslateText(QStringLiteral("Clearing Log")), Prompt::Icon::Question);
    if (answer != Prompt::Answer::Ok || !m_host)
        return;
    // The question ran the event loop, in which the comms object may have been replaced.
    CCommsBase* c = unit.GetOrTell();
    if (unit.HasGone())
        return;
    m_host->SetCommsOperation(0);
    // The same warning covers both a missing comms object and a failed clear.
    if (!c || !c->ClearLog(m_host->MainFrameWindow()))
        Prompt::current().warning(
            TranslateText(QStringLiteral("The instrument's log could not be cleared.")));
}

void CServicePage::OnSetDateAndTime()
{
    if (m_host)
        m_host->RunSetTimeDialog(this);
}

void CServicePage::OnGetTotalLog()
{
    CCommsBase* c = comms();
    // As in OnClearLog, the device check is skipped when there is no comms object.
    if (c && !comms::ReachesLogAndClock(c->GetDeviceType())) {
        Prompt::current().information(comms::LogAndClockOutOfReachText());
        return;
    }
    if (!m_host || !m_host->DownloadLog(1)) {
        Prompt::current().warning(TranslateText(
            QStringLiteral("The log was not downloaded: no instrument is connected, or it is busy.")));
        return;
    }
    // Only the text changes; the status colour is kept.
    setStatus(
        TranslateText(QStringLiteral(
            "Downloading the instrument's whole log: its sessions are listed in the Session Selector.")),
        m_status->TextColor());
}

void CServicePage::OnDoModbus()
{
    // Calling raise after show brings an already open dialog to the front.
    m_modbusDlg->show();
    m_modbusDlg->raise();
}

void CServicePage::OnAutoSensorDates()
{
    // Unchecking leaves the sensor dates unchanged. While the box is checked, each manufacturing
    // date change copies that date into all six sensor dates.
    if (!m_autoSensorDates->isChecked())
        return;
    for (QDateEdit* d : m_sensorDates)
        d->setDate(m_mfgDate->date());
}

void CServicePage::OnManufacturingDateChange()
{
    OnAutoSensorDates();
}
