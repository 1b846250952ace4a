// The production sequence of the service page: the configuration run, the patch run, the read-back
// and the filing of the unit's configuration, and "Get Total Config".
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QSaveFile>
#include <QTimeEdit>

#include "comms/CommsBase.h"
#include "comms/CommsProgress.h"
#include "comms/CommsRef.h"
#include "controls/ColorStatic.h"
#include "platform/Prompt.h"
#include "service/ModbusRules.h"
#include "service/ServiceHost.h"
#include "service/ServicePage.h"
#include "service/production/ProductionRules.h"
#include "tables/Translation.h"

using namespace production;

namespace {

const QString kTrelvix = QStringLiteral("Trelvix");
const char* const kCommsError = "Error while communicating!! Aborting operation....";
const char* const kSerialWriteError = "Error while writing serial number!! Aborting operation...";

void Tell(const char* text)
{
    Prompt::current().warning(TranslateText(QString::fromLatin1(text)));
}

void StopBox(const QString& text)
{
    Prompt::current().stop(TranslateText(text), kTrelvix);
}

} // namespace

// ---- Folders.

QString CServicePage::ConfigFolder() const
{
    const QString share = m_host ? m_host->ProductionShare() : QString();
    return share.isEmpty()
               ? QString()
               : QDir(share).filePath(QStringLiteral("production/production 5300/configuration files"));
}

QString CServicePage::OutgoingFolder() const
{
    const QString config = ConfigFolder();
    return config.isEmpty() ? QString() : QDir(config).filePath(QStringLiteral("outgoing instrument files"));
}

QString CServicePage::SerialListPath() const
{
    const QString share = m_host ? m_host->ProductionShare() : QString();
    return share.isEmpty() ? QString()
                           : QDir(share).filePath(QStringLiteral("production/production 5300/sn5300.dat"));
}

QString CServicePage::LocalFolder() const
{
    return QDir(m_host ? m_host->DataFolder() : QString()).filePath(QStringLiteral("LOCAL_5300_CFG_FILES"));
}

// ---- Small steps.

void CServicePage::commError()
{
    StopBox(QStringLiteral("COMM ERROR!!!!!"));
    RestoreStatus();
}

void CServicePage::stopRun(const char* text)
{
    // A run that stops after it has named a step on the status line gives the line back to the link's
    // status (the plain form), so that it no longer tells of a step that is not running.
    Tell(text);
    RestoreStatus();
}

void CServicePage::stopOnFile(const QString& text)
{
    // The file is checked before the status line names a step: the line stays as it is.
    StopBox(text);
    m_step = STEP_STOPPED;
}

bool CServicePage::writeRegister(int address, int value)
{
    CCommsBase* c = comms();
    return c && c->WriteRegister(address, value & 0xFF);
}

bool CServicePage::writeBytes(int firstRegister, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        if (!writeRegister(firstRegister + i, std::uint8_t(bytes[i])))
            return false;
    }
    return true;
}

bool CServicePage::ReadUnitParameters()
{
    CCommsBase* c = comms();
    return c && c->ReadParameters(this, m_unitImage, 0);
}

// ---- The main button.

void CServicePage::OnStartInstrumentConfiguration()
{
    // Configuration and patch runs work on the 5300's registers: no other unit has any.
    CCommsBase* c = comms();
    if (!c || !modbusdlg::RegisterUnitConnected(c->IsUnitConnected(), c->GetDeviceType())) {
        Prompt::current().warning(modbusdlg::NotConnectedText());
        return;
    }
    if (m_patchMode) {
        DoPatch();
        return;
    }
    m_step = STEP_START;
    ConfigureStep();
}

void CServicePage::OnGetTotalConfig()
{
    m_step = STEP_TOTAL_CONFIG;
    if (!ReadUnitParameters())
        commError();
}

void CServicePage::ConfigureStep()
{
    if (m_step == STEP_START)
        configureStart();
    else if (m_step == STEP_DATES)
        configureDates();
}

void CServicePage::configureStart()
{
    // The file is read before the unit is touched: a missing or unusable file stops the run with the
    // unit as it was and the status line still naming the link, not a sending that never starts.
    QFile file(m_configPath);
    if (m_configPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        stopOnFile(QStringLiteral("Invalid or No File Selected"));
        return;
    }
    const qint64 length = file.size();
    if (length != kImageSize && length != kLongConfigSize) {
        stopOnFile(QStringLiteral("Invalid Configuration File"));
        return;
    }
    const std::optional<QByteArray> image = ConfigImageFromFile(file.readAll());
    file.close();
    if (!image) {
        stopOnFile(QStringLiteral("Put file read from hdd failed"));
        return;
    }

    // Each register exchange waits behind a please-wait box whose event loop may see the comms object
    // replaced: it is asked for again after each one.
    const CommsRef unit(comms());
    m_unitNotNew = true;
    int deviceCode = 0;
    if (!unit || !unit->ReadRegister(kRegDeviceCode, deviceCode)) {
        if (!unit.HasGone())
            Tell(kCommsError);
        unit.GetOrTell();
        return;
    }
    m_unitNotNew = deviceCode == kNotNewDeviceCode;
    if (!writeRegister(kRegConfigEnable, 1)) {
        if (!unit.HasGone())
            Tell("Make sure instrument is in IRDA mode\r\nand magnetic tool is activating reed switch!");
        unit.GetOrTell();
        return;
    }
    CCommsBase* c = unit.GetOrTell();
    if (!c)
        return;
    setStatus(TranslateText(QStringLiteral("Sending Configuration File to instrument...")),
              m_status->TextColor());
    m_configImage = *image;
    if (!c->WriteParametersRaw(this, m_configImage, 0))
        stopRun("ERROR");
}

void CServicePage::configureDates()
{
    const QDate today = (m_host ? m_host->Now() : QDateTime::currentDateTime()).date();
    if (!writeBytes(kRegConfigInstallDate, DateBytes(today)) || !writeBytes(kRegToday, DateBytes(today)) ||
        !writeBytes(kRegMfgMonth, DateBytes(m_mfgDate->date()).mid(1, 2)) || !writeSensorFittedDates()) {
        stopRun(kCommsError);
        return;
    }
    if (!assignSerialNumber()) {
        RestoreStatus(); // the run stopped with its message: the line no longer names a step
        return;
    }
    m_step = STEP_CLOCK;
    setUnitClock();
}

bool CServicePage::writeSensorFittedDates()
{
    for (int k = 1; k <= 6; ++k) {
        if (!writeBytes(SensorDateRegister(k), DateBytes(m_sensorDates[k - 1]->date())))
            return false;
    }
    return true;
}

bool CServicePage::takeListedSerial(int& number)
{
    const QString path = SerialListPath();
    if (path.isEmpty())
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const std::optional<int> listed = SerialListNumber(file.read(2));
    if (!listed || !IsSerialInRange(*listed))
        return false;
    if (!file.seek(0) || file.write(SerialListBytes(*listed + 1)) != 2 || !file.flush())
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;
    number = *listed;
    return true;
}

bool CServicePage::assignSerialNumber()
{
    CCommsBase* c = comms();
    if (!c)
        return false;
    int s = c->GetSerialNumber();
    if (m_unitNotNew && !IsSerialInRange(s)) {
        Tell("Instrument is suspected not to be new but has invalid serial number!\r\nAborting....");
        return false;
    }
    m_serialToSet = 0;
    if (!IsSerialInRange(s)) {
        if (m_host)
            m_host->ShowSelfClosingMessage(this, TranslateText(QStringLiteral("New Instrument Detected")));
        const Prompt::Answer answer = Prompt::current().yesNo(
            TranslateText(QStringLiteral(
                "An invalid serial number has been found would you like to assign a new one?")),
            TranslateText(QStringLiteral("Suspected New Instrument")), Prompt::Icon::Question);
        if (answer == Prompt::Answer::Yes) {
            int listed = 0;
            if (!takeListedSerial(listed)) {
                Tell("Could not get new 5300 serial num list.  Aborting....");
                return false;
            }
            s = listed;
        } else {
            const std::optional<int> entered = m_host ? m_host->AskSerialNumber(this) : std::nullopt;
            if (!entered) {
                Tell("!!!!!!!!!!WARNING!!!!!!\r\nCould not write serial number! ABORTING...");
                return false;
            }
            if (!IsSerialInRange(*entered)) {
                Tell("!!!!!!!!!!WARNING!!!!!!\r\nInvalid serial number! ABORTING...");
                return false;
            }
            s = *entered;
            m_serialToSet = s;
        }
    }
    if (!writeRegister(kRegSerialLow, s % 256) || !writeRegister(kRegSerialHigh, s / 256)) {
        Tell(kSerialWriteError);
        return false;
    }
    return true;
}

void CServicePage::setUnitClock()
{
    if (m_updatePcTime->isChecked() && m_host) {
        const QDateTime now = m_host->Now();
        m_instrumentDate->setDate(now.date());
        m_instrumentTime->setTime(now.time());
    }
    // The unit's clock has no time zone: the fields are sent as they stand, and a time in the hour a
    // summer-time change skips on this computer is as good as any other.
    const QDate date = m_instrumentDate->date();
    const QTime time = m_instrumentTime->time();
    OleDateTime when = OleDateTime::invalid();
    if (date.isValid() && time.isValid())
        when.setDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    if (!when.isValid()) {
        StopBox(QStringLiteral("Invalid Time"));
        RestoreStatus();
        m_step = STEP_STOPPED;
        return;
    }
    if (m_host)
        m_host->SetCommsOperation(1);
    CCommsBase* c = comms();
    if (c && c->SetClock(this, when))
        return; // "Comms Finished" arrives at step 10
    // The 5300 keeps no clock the link can set: say so and go on to the read-back.
    Prompt::current().warning(TranslateText(QStringLiteral("The instrument's clock was not set.")));
    startReadBack(STEP_READ_BACK);
}

void CServicePage::startReadBack(int step)
{
    setStatus(TranslateText(QStringLiteral("Saving entire instrument config to disk...")),
              m_status->TextColor());
    m_step = step;
    if (!ReadUnitParameters())
        commError();
}

bool CServicePage::updateSerialList()
{
    CCommsBase* c = comms();
    if (!c)
        return false;
    if (m_serialToSet != 0) {
        if (!c->SetSerialNumber(m_serialToSet)) {
            Tell(kSerialWriteError);
            return false;
        }
        return true;
    }
    if (IsSerialInRange(c->GetSerialNumber()))
        return true;
    int listed = 0;
    if (!takeListedSerial(listed)) {
        Tell("!!!!!!!!!!WARNING!!!!!!\r\nSerial Number List could not be updated.  Check serial number list "
             "on "
             "server! ABORTING...");
        return false;
    }
    if (!c->SetSerialNumber(listed)) {
        Tell(kSerialWriteError);
        return false;
    }
    if (m_host)
        m_host->ShowSelfClosingMessage(this, TranslateText(QStringLiteral("Serial List Updated")));
    return true;
}

bool CServicePage::saveUnitImage(bool& local)
{
    CCommsBase* c = comms();
    const QString serialText = c ? c->GetSerialNumberText() : QString();
    const QDate today = (m_host ? m_host->Now() : QDateTime::currentDateTime()).date();
    const QString prefix = SaveNamePrefix(today, serialText, m_configPath);
    const auto tryFolder = [&](const QString& folder) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return false;
        const QStringList existing =
            QDir(folder).entryList({prefix + QStringLiteral("*.cfg")}, QDir::Files | QDir::NoDotAndDotDot);
        const QString path = QDir(folder).filePath(MakeSaveFileName(prefix, existing));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*m_unitImage) != m_unitImage->size() ||
            !file.commit())
            return false;
        m_lastSavedPath = path;
        return true;
    };
    local = false;
    // The share's folder exists already; only the local folder is made when missing.
    if (QFileInfo(OutgoingFolder()).isDir() && tryFolder(OutgoingFolder()))
        return true;
    local = true;
    if (tryFolder(LocalFolder()))
        return true;
    Tell("Could not write file to locally or to the server.  Check available disk space.");
    return false;
}

void CServicePage::finishRun(bool patch)
{
    // A patch run has dealt with the serial number before its read-back.
    bool local = false;
    if ((!patch && !updateSerialList()) || !saveUnitImage(local)) {
        RestoreStatus(); // the run stopped with its message: the line no longer names a step
        return;
    }
    RestoreStatus();
    if (!patch && m_host)
        m_host->Pause(1000);
    if (CCommsBase* c = comms())
        c->Disconnect();
    QString text =
        patch ? TranslateText(QStringLiteral("Instrument Patched Successfully!\r\nTotal number of fields "
                                             "patched = %1.\r\n File saved as %2\r\n"))
                    .arg(m_patchedCount)
                    .arg(m_lastSavedPath)
              : TranslateText(QStringLiteral("Instrument Configured Successfully!\r\nFile saved as %1\r\n"))
                    .arg(m_lastSavedPath);
    if (local)
        text +=
            TranslateText(QStringLiteral("**Warning**   Could not write to server file stored locally*****"));
    Prompt::current().information(text, QStringLiteral("Trelvix"));
    if (patch)
        m_patchedCount = 0;
}

LPARAM_T CServicePage::onCommsFinished()
{
    switch (m_step) {
    case STEP_START:
        setStatus(TranslateText(QStringLiteral("Setting Install Date....")), m_status->TextColor());
        m_step = STEP_DATES;
        ConfigureStep();
        return 1;
    case STEP_CLOCK:
        startReadBack(STEP_READ_BACK);
        return 0;
    case STEP_READ_BACK:
        finishRun(false);
        return 1;
    case STEP_PATCH_READ_BACK:
        finishRun(true);
        return 1;
    default:
        return 0;
    }
}

// ---- The patch run.

void CServicePage::DoPatch()
{
    // Each register write waits behind a please-wait box whose event loop may see the comms object
    // replaced: the object is asked for again after each one.
    const CommsRef unit(comms());
    CCommsBase* c = unit.get();
    if (!c) {
        commError();
        return;
    }
    const int firmware = c->GetFirmwareVersion();
    {
        const QString serialText = c->GetSerialNumberText();
        qsizetype n = 0;
        while (n < serialText.size() && serialText[n].isDigit())
            ++n;
        m_serialToSet = serialText.left(n).toInt();
    }
    if (firmware < kMinPatchFirmware) {
        Tell("Firmware version must be 54 or higher!");
        return;
    }
    QFile file(m_configPath);
    if (m_configPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        stopOnFile(QStringLiteral("Invalid or No File Selected"));
        return;
    }
    const PatchParse patch = ParsePatch(file.readAll());
    file.close();
    if (patch.errorLine != 0) {
        Prompt::current().stop(
            TranslateText(QStringLiteral("The patch file cannot be used: line %1: %2. Nothing was "
                                         "written to the instrument."))
                .arg(patch.errorLine)
                .arg(TranslateText(patch.error)),
            kTrelvix);
        RestoreStatus();
        return;
    }

    c->SetBusy(true);
    c->Progress()->SetPos(0);
    c->RateText()->setText(QStringLiteral("0%"));
    setStatus(TranslateText(QStringLiteral("Sending Patch File to instrument...")), m_status->TextColor());
    m_patchedCount = 0;
    const auto stop = [&](const QString& text) {
        CCommsBase* live = unit.get();
        if (live)
            live->SetBusy(false);
        // A write that failed because the link was replaced under it: the patch stopped part way, and
        // the unit is no longer connected.
        Prompt::current().warning(live ? text : text + QStringLiteral("\r\n") + CommsRef::GoneText());
        RestoreStatus();
    };
    const int total = int(patch.entries.size());
    for (const PatchEntry& entry : patch.entries) {
        for (const auto& [address, byte] : PatchWrites(entry)) {
            if (!writeRegister(address, byte)) {
                stop(TranslateText(PatchWriteFailureText(address - entry.address, entry.address)));
                return;
            }
        }
        ++m_patchedCount;
        const int percent = m_patchedCount * 100 / std::max(total, 1);
        if (CCommsBase* live = unit.get()) {
            live->Progress()->SetPos(percent);
            live->RateText()->setText(QStringLiteral("%1%").arg(percent));
        }
    }
    const QDate today = (m_host ? m_host->Now() : QDateTime::currentDateTime()).date();
    if (!writeBytes(kRegPatchName, PatchNameBytes(m_configPath, GetLanguageCodePage())) ||
        !writeBytes(kRegPatchDate, DateBytes(today))) {
        stop(TranslateText(QString::fromLatin1(kCommsError)));
        return;
    }
    if (!(c = unit.GetOrTell())) {
        RestoreStatus();
        return;
    }
    c->SetBusy(false);
    // The image is read back after the patch, so the file holds what the unit now carries.
    if (!updateSerialList()) {
        RestoreStatus();
        return;
    }
    startReadBack(STEP_PATCH_READ_BACK);
}
