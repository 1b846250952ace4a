#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

void* LoadProgramModuleEntry(const QString& fileName, const char* entry, const QString& folder,
                             QString& reason, bool resolveAllSymbols)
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
        library->setLoadHints(resolveAllSymbols
                                  ? QLibrary::PreventUnloadHint | QLibrary::ResolveAllSymbolsHint
                                  : QLibrary::PreventUnloadHint);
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

ProgramModuleEntry::ProgramModuleEntry(const char* fileName, const char* entry, QString failureText,
                                       bool resolveAllSymbols)
    : m_fileName(fileName), m_entry(entry), m_failureText(std::move(failureText)),
      m_resolveAllSymbols(resolveAllSymbols)
{
}

void* ProgramModuleEntry::Get(QString& why)
{
    if (!m_tried) {
        m_tried = true;
        QString reason;
        m_loaded = LoadProgramModuleEntry(QString::fromLatin1(m_fileName), m_entry, m_folder, reason,
                                          m_resolveAllSymbols);
        if (!m_loaded)
            m_failure = m_failureText.arg(QString::fromLatin1(m_fileName), reason);
    }
    if (!m_loaded)
        why = m_failure;
    return m_loaded;
}

void ProgramModuleEntry::UseFolder(const QString& folder)
{
    m_folder = folder;
    m_tried = false;
    m_loaded = nullptr;
    m_failure.clear();
}
