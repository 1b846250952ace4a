#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

void* LoadProgramModuleEntry(const QString& fileName, const char* entry, const QString& folder, QString& reason)
{
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    const QStringList candidates =
        folder.isEmpty() ? QStringList{QDir(dir).filePath(fileName),
                                       QDir(dir).filePath(QStringLiteral("../lib/trelvix/") + fileName)}
                         : QStringList{QDir(dir).filePath(fileName)};
    reason = QStringLiteral("it is not in %1").arg(QDir::toNativeSeparators(dir));
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        auto* library = new QLibrary(path);
        library->setLoadHints(QLibrary::PreventUnloadHint);
        if (!library->load()) {
            reason = library->errorString();
            delete library;
            continue;
        }
        if (void* found = reinterpret_cast<void*>(library->resolve(entry)))
            return found; // the library object is kept: the module stays loaded
        reason = library->errorString();
        delete library;
    }
    return nullptr;
}
