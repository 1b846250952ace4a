/*
 * Opens and saves the editor's parameter document. Open loads a user parameter file and tells the
 * user why a file that cannot be read, has an unknown tag or is too short was refused. Save builds
 * a 5400 or Corvelle container, or a user parameter file for other types, and writes it with one
 * file call.
 */
#include "params/ConfigDoc.h"

#include <QDir>

#include "comms/LinkNames.h"
#include "params/core/UserParamFile.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

CConfigDoc::CConfigDoc(QObject* parent) : CDocument(parent)
{
    // A lambda, so the link names are read at each use rather than once at construction.
    SetTlmOrNxSource([] {
        return IsTlmOrNxKind(LinkNames::LinkModelName(), LinkNames::LinkBtDeviceName(),
                             LinkNames::LinkOverIrDA() == 1);
    });
}

CConfigDoc::~CConfigDoc() = default;

bool CConfigDoc::OnOpenDocument(const QString& path)
{
    QByteArray file;
    QString error;
    if (!UserParamFile::LoadFile(path, file, &error)) {
        Prompt::current().stop(TranslateText(QStringLiteral("Failed to open document.")) + QLatin1Char('\n') +
                               error);
        return false;
    }
    switch (LoadUserParamFile(file)) {
    case ParamFileLoad::Loaded:
        // The path is recorded only once the bytes have loaded.
        SetPathName(path);
        return true;
    case ParamFileLoad::UnknownTag:
        Prompt::current().information(TranslateText(QStringLiteral("The file is not a user parameter file")),
                                      TranslateText(QStringLiteral("Incorrect parameters format")));
        return false;
    // TooShort and any other result share the "Unexpected file format" stop.
    case ParamFileLoad::TooShort:
    default:
        Prompt::current().stop(TranslateText(QStringLiteral("Unexpected file format.")));
        return false;
    }
}

bool CConfigDoc::OnSaveDocument(const QString& path)
{
    QByteArray bytes;
    // Only the Corvelle builder can set owner-only; 5400 containers and user parameter files are
    // written without it.
    bool ownerOnly = false;
    const int type = GetInstrumentType();
    if (type == ConfigDevice::Q5400)
        BuildQR5400Container(bytes);
    else if (type == ConfigDevice::Corvelle)
        ownerOnly = BuildCorvelleContainer(bytes, CorvelleTarget::File);
    else if (!StoreUserParamFile(bytes))
        return false;
    QString error;
    if (!UserParamFile::SaveFile(path, bytes, ownerOnly, &error)) {
        // Which file, and why: the user picks another place with what the message says.
        Prompt::current().stop(TranslateText(QStringLiteral("Failed to save document.")) + QLatin1Char('\n') +
                               QDir::toNativeSeparators(path) + QLatin1Char('\n') + error);
        return false;
    }
    // The path is kept only after a successful write.
    SetPathName(path);
    return true;
}
