#pragma once
// A module of the program (a shared object built beside it, installed in <program folder>/../lib/trelvix)
// loaded on first use, and one entry point looked up in it. The module is never unloaded: what it makes
// runs its code until the program ends.

#include <QString>

// The entry point `entry` of the module `fileName`, looked for beside the program and then in
// <program folder>/../lib/trelvix, or in `folder` only when it is not empty (tests). Null when no
// candidate can be loaded or none has the entry point, with `reason` saying why (the loader's message,
// or that the file is not there). `resolveAllSymbols`: every symbol the module uses is bound as it is
// loaded, so a module that does not match the program fails to load (with the missing symbol as the
// reason) instead of ending the program at the first call that needs it.
void* LoadProgramModuleEntry(const QString& fileName, const char* entry, const QString& folder,
                             QString& reason, bool resolveAllSymbols = false);

// One entry point of a module, loaded the first time it is asked for and kept from then on; a module
// that cannot be loaded is not tried again (until UseFolder). Not thread-safe: a caller reached from
// several threads holds its own lock around it.
class ProgramModuleEntry
{
public:
    // `failureText` is what the user reads when the module cannot be used: %1 names the module's file
    // and %2 the loader's reason.
    ProgramModuleEntry(const char* fileName, const char* entry, QString failureText,
                       bool resolveAllSymbols = false);

    // The entry point, loaded at the first call; null with `why` set to the failure text otherwise.
    void* Get(QString& why);
    // Tests: look for the module in `folder` only (empty: where the program installs it), again at the
    // next Get (a module already loaded stays mapped).
    void UseFolder(const QString& folder);
    const QString& Folder() const { return m_folder; }

private:
    const char* m_fileName;
    const char* m_entry;
    QString m_failureText;
    bool m_resolveAllSymbols = false;
    QString m_folder;
    bool m_tried = false;
    void* m_loaded = nullptr;
    QString m_failure;
};
