// The parameter editor's file commands: open a parameter file, save one, and load a patch file to the
// connected unit.
#include <ostream>

#include <QFileInfo>
#include <boost/make_shared.hpp>

#include "comms/CommsBase.h"
#include "comms/CommsRef.h"
#include "comms/WorkerWait.h"
#include "comms/link/LinkRules.h"
#include "data/core/FileMan.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/QR5400ChCfgBlock.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/ConfigRules.h"
#include "params/core/PatchBudget.h"
#include "params/core/PatchFile.h"
#include "params/core/PatchPrograms.h"
#include "params/core/UserParamFile.h"
#include "params/pages/ConfigManufactureTypeB.h"
#include "params/sheet/ConfigPage.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString ConfigFilter()
{
    return T("User or FTP Config Files (*.cfg *.fcf)");
}

// The channel text and enabled flag of CH_CONFIG `slot` of a container; false when the slot is
// missing or does not read.
bool ChannelConfigOf(const FileMan& container, int slot, QString& text, bool& enabled)
{
    const QByteArray* bytes = container.FindBlockData(QStringLiteral("CH_CONFIG"), slot);
    if (!bytes)
        return false;
    QR5400ChCfgBlock block;
    if (!block.FromBytes(*bytes))
        return false;
    text = block.gasName; // the 4-character channel text at 34-37, not the 12-byte text at 2
    enabled = block.sensorFlags[QR5400ChCfgBlock::kChannelPresent];
    return true;
}

} // namespace

QString CConfig::unitFitText(ConfigRules::UnitFit fit, const QString& fileName, std::uint8_t code,
                             std::uint8_t sensor1, int unitCode, bool unitIsTypeC, bool writing)
{
    const auto unitType = [](int deviceCode, std::uint8_t channel1Sensor) {
        return T("%1 (device code %2)")
            .arg(T(CConfigManufactureTypeB::UnitTypeName(std::uint8_t(deviceCode), channel1Sensor)))
            .arg(deviceCode);
    };
    if (fit == ConfigRules::UnitFit::UnknownUnitType)
        return (writing
                    ? T("%1 was not written to the Quorel: its unit type (device code %2) is not one of a "
                        "Type B, C or D. The file may be damaged.")
                    : T("%1 was not opened: its unit type (device code %2) is not one of a Type B, C or D. "
                        "The file may be damaged."))
            .arg(fileName.isEmpty() ? T("The parameters in the editor") : fileName)
            .arg(code);
    // Of the connected unit only its model code and device type are known: a 131 that is a Type C
    // (device type 3) carries the methanometer's sensor 25.
    return (writing ? T("%1 holds the parameters of a %2, and the connected Quorel is a %3. Do you want to "
                        "write it to the Quorel anyway?")
                    : T("%1 holds the parameters of a %2, and the connected Quorel is a %3. Do you want to "
                        "open it anyway?"))
        .arg(fileName.isEmpty() ? T("The editor") : fileName, unitType(code, sensor1),
             unitType(unitCode, unitIsTypeC ? 25 : 0));
}

bool CConfig::unitFitAccepted(ConfigRules::UnitFit fit, const QString& fileName, std::uint8_t code,
                              std::uint8_t sensor1, int unitCode, bool unitIsTypeC, bool writing)
{
    if (fit == ConfigRules::UnitFit::Fits)
        return true;
    const QString text = unitFitText(fit, fileName, code, sensor1, unitCode, unitIsTypeC, writing);
    if (fit == ConfigRules::UnitFit::UnknownUnitType) {
        Prompt::current().warning(text);
        return false;
    }
    // A good file of another Type B-D model whose sensors match the unit's: the user may mean it (one
    // set of levels for several models), so it is asked, No by default.
    return Prompt::current().destructiveYesNo(text) == Prompt::Answer::Yes;
}

QString CConfig::configFolder() const
{
    return ConfigRules::ConfigFolder(m_host->DataFolder());
}

bool CConfig::channelConfigsDiffer(const QString& path)
{
    // A raw parameter file (a 5300's, whose model code 136 also leads here) holds no channel
    // configurations to compare: the unit's own sensor test decides on it, so that a file saved from a
    // 5300 loads back into it.
    FileMan theirs;
    if (!theirs.LoadFile(path))
        return false;
    QByteArray current;
    m_document->BuildQR5400Container(current);
    FileMan ours;
    if (!ours.Parse(current))
        return true;
    for (int slot = 0; slot < 6; ++slot) {
        QString ourText, theirText;
        bool ourEnabled = false, theirEnabled = false;
        const bool ourSlot = ChannelConfigOf(ours, slot, ourText, ourEnabled);
        const bool theirSlot = ChannelConfigOf(theirs, slot, theirText, theirEnabled);
        if (ourSlot != theirSlot)
            return true;
        if (ourSlot && (ourText != theirText || ourEnabled != theirEnabled))
            return true;
    }
    return false;
}

void CConfig::SetReadFromUnit(bool readFromUnit)
{
    m_unitBeforeFileOpen = !readFromUnit && m_forUnit && m_loaded;
    m_forUnit = readFromUnit;
}

void CConfig::OnOpenConfigFile()
{
    // "Open Parameter File" shows the editor for a file before the file is chosen. When the open loads
    // nothing (Cancel, a refused or failed file) the unit's parameters are still what the editor holds:
    // it serves the unit again, and its pages name the unit's parameters, not a file.
    const bool loaded = openConfigFile();
    if (m_unitBeforeFileOpen && !loaded && m_loaded) {
        m_forUnit = true;
        if (m_sheet && m_sheet->GetActivePage())
            m_sheet->RefreshCurrentPage();
    }
    m_unitBeforeFileOpen = false;
}

bool CConfig::openConfigFile()
{
    if (!m_document)
        return false;
    if (m_sheet) {
        const bool front =
            m_sheet->GetActiveIndex() == 0 ? m_sheet->ReactivateCurrentPage() : m_sheet->SetActivePage(0);
        if (!front)
            return false;
    }
    Prompt::FileQuestion question;
    question.title = T("Open configuration file");
    question.folder = configFolder();
    question.filter = ConfigFilter();
    QString path;
    if (!Prompt::current().openFile(question, path)) {
        if (!m_loaded)
            OnClose();
        return false;
    }

    CCommsBase* unit = comms();
    const int modelCode = unit ? unit->GetModelCode() : 0;
    if ((modelCode == 136 || modelCode == 139) && channelConfigsDiffer(path)) {
        reportMismatch();
        return false;
    }
    QByteArray file;
    UserParamFile::LoadFile(path, file);
    if (m_forUnit) {
        const bool compatible =
            ConfigRules::FilePassesUnitTest(file, modelCode, m_deviceType, [this](const QByteArray& image) {
                return m_document->IsImageCompatible(image);
            });
        if (!compatible) {
            Prompt::current().warning(
                T("The sensor configuration of the Quorel does not match the configuration to be uploaded"));
            return false;
        }
        // The sensor test reads two bytes of a Type B-D image: the unit type the file was made for is
        // checked too (a damaged file is refused, another model's is asked). A file that passes the
        // sensor test may be as short as a container's first two bytes: it has no image byte 0.
        const ConfigRules::UnitFit fit = ConfigRules::RawFileFitsUnit(file, modelCode);
        if (!unitFitAccepted(fit, QFileInfo(path).fileName(), std::uint8_t(file.size() > 2 ? file.at(2) : 0),
                             std::uint8_t(file.size() > 302 ? file.at(302) : 0), modelCode,
                             unit && unit->GetDeviceType() == 3, false))
            return false;
    }

    FileMan container;
    if (container.LoadFile(path)) {
        // A session file or raw download named ".cfg" is a container too: it is refused rather than
        // shown as an empty parameter set that could be written to a unit.
        if (!ConfigRules::HoldsParameterBlocks(container)) {
            Prompt::current().information(T("The file is not a user parameter file"),
                                          T("Incorrect parameters format"));
            if (!m_loaded)
                OnClose();
            return false;
        }
        const int previousType = m_document->GetInstrumentType();
        const int type = m_forUnit ? previousType : (container.GetVersion() == 140 ? 7 : 6);
        // Over the connected K7, Tlm or NX the file brings settings, not an identity: the unit keeps
        // its own HW_INFO (serial number, model, telemetry type), which its pages show and judge by and
        // a patch writes back with every block. Another unit's file would otherwise give it that unit's.
        const bool keepUnitHardware = m_forUnit && type == 7 && m_document->CorvelleBlocks().present.hwConfig;
        const CorvelleHWConfigBlock unitHardware = m_document->CorvelleBlocks().hwConfig;
        m_document->SetInstrumentType(type);
        if (m_document->LoadImage(file, true) != ImageLoad::Loaded) {
            m_document->SetInstrumentType(previousType);
            Prompt::current().stop(T("User Configuration open failed"));
            if (!m_loaded)
                OnClose();
            return false;
        }
        if (keepUnitHardware) {
            m_document->CorvelleBlocks().hwConfig = unitHardware;
            m_document->CorvelleBlocks().present.hwConfig = true;
        }
        if (!m_forUnit) {
            setDeviceType(type);
            if (m_sheet)
                m_sheet->BuildPages(m_document);
        } else if (m_sheet && m_sheet->GetActivePage()) {
            m_sheet->RefreshCurrentPage();
        }
        m_loaded = true;
        noteParametersKept();
        return true;
    }

    // A raw user parameter file.
    m_rawFileOpened = true;
    const bool typeA = m_deviceType == 1;
    const std::uint8_t old9 = m_document->GetImageByte(9);
    const std::uint8_t old10 = m_document->GetImageByte(10);
    const bool opened = m_document->OnOpenDocument(path);
    if (!opened) {
        Prompt::current().stop(T("User Configuration open failed"));
    } else {
        m_lastFileName = QFileInfo(path).fileName();
        if (m_document->WasLastFileRecognised()) {
            setDeviceType(m_document->GetInstrumentType());
            if (m_sheet) {
                if (m_forUnit)
                    m_sheet->BuildPagesKeepManufacture(m_document);
                else
                    m_sheet->BuildPages(m_document);
            }
            if (typeA && m_deviceType == 1)
                m_typeALogClear = ConfigRules::TypeALogClearNeeded(old9, old10, m_document->GetImageByte(9),
                                                                   m_document->GetImageByte(10));
            m_loaded = true;
            noteParametersKept();
            return true;
        }
    }
    if (!m_loaded)
        OnClose();
    return false;
}

void CConfig::OnSaveConfigFile()
{
    if (!m_document)
        return;
    if (m_sheet && !m_sheet->ReactivateCurrentPage())
        return;
    Prompt::FileQuestion question;
    question.title = QStringLiteral("Save configuration to local folder");
    question.folder = configFolder();
    question.filter = ConfigFilter();
    question.defaultSuffix = T(".cfg").mid(1);
    question.defaultName = ConfigRules::DefaultFileName(
        m_deviceType, [this](int channel) { return m_document->GetChannelGasName(channel); }, T("???"));
    QString path;
    if (!Prompt::current().saveFile(question, path))
        return;
    if (m_document->OnSaveDocument(path))
        noteParametersKept(); // the changes are in the file
}

void CConfig::OnDoPatch()
{
    if (!m_document)
        return;
    Prompt& prompt = Prompt::current();
    Prompt::FileQuestion question;
    question.title = QStringLiteral("Load Patch to Instrument");
    question.folder = configFolder();
    question.filter = QStringLiteral("Patch Files (*)");
    QString path;
    if (!prompt.openFile(question, path)) {
        if (!m_loaded)
            OnClose();
        return;
    }
    // A file that is no patch file says so and why; nothing is asked or written.
    FileMan container;
    QString refusal;
    if (!ReadPatchFile(path, container, refusal)) {
        prompt.stop(refusal);
        return;
    }
    const int programs = container.CountBlocks(QStringLiteral("PATCH"));
    if (programs == 0) {
        prompt.stop(QStringLiteral("File contains no patching blocks!"));
        return;
    }
    const int type = m_document->GetInstrumentType();
    const int wantedVersion = type == 6 ? 139 : type == 7 ? 140 : -1;
    const CommsRef ref(comms());
    CCommsBase* unit = ref.get();
    if (!unit || !unit->IsUnitConnected() || container.GetVersion() != wantedVersion || !unitMatches(unit)) {
        reportMismatch();
        return;
    }

    QByteArray current;
    if (container.GetVersion() == 140)
        m_document->BuildCorvelleContainer(current, CorvelleTarget::Unit);
    else
        m_document->BuildQR5400Container(current);
    FileMan parameters;
    if (!parameters.Parse(current)) {
        prompt.stop(QStringLiteral("Invalid Patching File.  Aborting..."));
        return;
    }
    for (int i = 0; i < parameters.GetBlockCount(); ++i) {
        const Block* block = parameters.GetBlockAt(i);
        container.AddBlock(block->GetName(), block->GetData());
    }

    // The programs run on a worker behind the please-wait box with Cancel, on one budget for the whole
    // file; nobody reads their trace.
    PatchBudget budget;
    std::ostream noTrace(nullptr);
    PatchProgramsRun run;
    workerwait::Options waitOptions;
    waitOptions.parent = this;
    waitOptions.text = T("Patching - Please Wait") + QStringLiteral("...");
    waitOptions.showDelayMs = 0; // the box comes at once, as for the parameter write that follows
    workerwait::Run(
        waitOptions,
        [&](const workerwait::Progress&) { run = RunPatchPrograms(container, programs, budget, noTrace); },
        [&budget] { budget.cancelled = true; });
    switch (run.outcome) {
    case PatchProgramsRun::Outcome::Cancelled:
        return;
    case PatchProgramsRun::Outcome::NoMachine:
        prompt.stop(QStringLiteral("Invalid Patching File.  Aborting..."));
        prompt.stop(QStringLiteral("Service Error: Program is from wrong version of VM"));
        return;
    case PatchProgramsRun::Outcome::Failed:
        if (run.userMessage) {
            prompt.stop(run.message);
        } else {
            prompt.stop(QStringLiteral("Invalid Patching File.  Aborting..."));
            prompt.stop(QStringLiteral("Service Error: ") + run.message);
        }
        return;
    case PatchProgramsRun::Outcome::Done:
        break;
    }
    // The unit keeps its parameter blocks at fixed sizes: a block the programs resized is not sent
    // (the write sends HW_INFO .. OP_INFO, and COMMU to a Tlm or NX unit).
    if (container.GetVersion() == 140) {
        QStringList written;
        for (int id : linkrules::WriteOrder(true, !m_document->IsTlmOrNxUnit()))
            written << linkrules::BlockName(id);
        if (const auto resized = FirstResizedBlock(container, written)) {
            prompt.stop(ResizedBlockRefusal(*resized));
            return;
        }
    }
    const QStringList summary = run.summary;
    if (prompt.destructiveYesNo(summary.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                                    T("Write the patched configuration to the instrument?"),
                                QStringLiteral("Load Patch to Instrument")) != Prompt::Answer::Yes)
        return;
    // The boxes above ran the event loop, in which the comms object may have been replaced.
    if (!(unit = ref.GetOrTell()))
        return;

    m_bufferB = boost::make_shared<QByteArray>();
    if (!container.Serialize(*m_bufferB)) {
        prompt.stop(QStringLiteral("Invalid Patching File.  Aborting..."));
        return;
    }
    m_state = StateWriting;
    m_patchWrite = true;
    enableEditorControls(false);
    if (!unit->WriteParameters(this, m_bufferB, 0)) {
        uploadRefused();
        return;
    }
    afterRequestStarted(type);
}
