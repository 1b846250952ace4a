#pragma once
// A module of the program (a shared object built beside it, installed in <program folder>/../lib/trelvix)
// loaded on first use, and one entry point looked up in it. The module is never unloaded: what it makes
// runs its code until the program ends.

#include <QString>

// The entry point `entry` of the module `fileName`, looked for beside the program and then in
// <program folder>/../lib/trelvix, or in `folder` only when it is not empty (tests). Null when no
// candidate can be loaded or none has the entry point, with `reason` saying why (the loader's message,
// or that the file is not there).
void* LoadProgramModuleEntry(const QString& fileName, const char* entry, const QString& folder, QString& reason);
