#pragma once
// The file chosen for "Load Patch to Instrument" and the container it becomes. A patch file is a
// named-block container (FileMan.h). A file that is none is refused with a sentence for the user that
// names the file and says why: unreadable, empty, not a container at all (a text or raw parameter
// file), or a container cut short or damaged. Whether it holds "PATCH" programs is the caller's next
// test.

#include <QByteArray>
#include <QString>

class FileMan;

// Why `bytes`, the contents of the file `fileName`, is not a patch file; empty when they parse as a
// container (`container` then holds them; otherwise it is left as it was).
QString PatchFileRefusal(const QString& fileName, const QByteArray& bytes, FileMan& container);

// Reads the file at `path` into `container`; false with the refusal's sentence in `refusal` when the
// file cannot be read or is not a patch file.
bool ReadPatchFile(const QString& path, FileMan& container, QString& refusal);

