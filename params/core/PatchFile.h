#pragma once
// The file chosen for "Load Patch to Instrument" and the container it becomes. A patch file is a
// named-block container (FileMan.h). A file that is none is refused with a sentence for the user that
// names the file and says why: unreadable, empty, not a container at all (a text or raw parameter
// file), or a container cut short or damaged. Whether it holds "PATCH" programs is the caller's next
// test. After the programs have run, a parameter block that the unit keeps at a fixed size but that
// the container now holds at another size is refused as well: the unit could not hold it, and the
// editor could never read it back.

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class FileMan;

// Why `bytes`, the contents of the file `fileName`, is not a patch file; empty when they parse as a
// container (`container` then holds them; otherwise it is left as it was).
QString PatchFileRefusal(const QString& fileName, const QByteArray& bytes, FileMan& container);

// Reads the file at `path` into `container`; false with the refusal's sentence in `refusal` when the
// file cannot be read or is not a patch file.
bool ReadPatchFile(const QString& path, FileMan& container, QString& refusal);

// The fixed size in bytes of a K7, Tlm or NX parameter block by name ("HW_INFO" 128, "USER" 128,
// "CH_CONFIG" 256, "CH_CAL" 36, "OP_INFO" 92, "COMMU" 512); 0 for any other name.
int CorvelleBlockSize(const QString& name);

struct ResizedBlock
{
    QString name;
    qsizetype size = 0; // as the container holds it
    int fixedSize = 0;  // as the unit keeps it
};
// The first of the blocks named in `written` (first occurrences, as a write sends them) whose size in
// `container` is not its fixed size; none when every one present fits.
std::optional<ResizedBlock> FirstResizedBlock(const FileMan& container, const QStringList& written);
// The sentence that refuses the write of `block`.
QString ResizedBlockRefusal(const ResizedBlock& block);
