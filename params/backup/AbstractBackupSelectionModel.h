#pragma once
// The dated backup copies of a telemetry unit's parameter file, "YYYY_MM_DD_hh_mm_ss_NAME.cfg", and
// the restore of one of them into a parameter container. CFtpBackupSelectionModel holds the copies in
// the current folder of an FTP connection, CLocalFilesBackupSelectionModel those in a local folder;
// CCfgBackupSelectionDlg lists them and restores through the model.
//
// Names from a server or folder are listed only when they are plain names (no "/", "\", "..",
// control characters) matching the copy pattern; the list is newest first, whatever order the
// search gave. The container is the caller's and must outlive the model.
//
// Thread rule: user-interface thread only.

#include <QString>
#include <QStringList>

class FileMan;

namespace kestrane::trelvix::config::backup {

class CAbstractBackupSelectionModel
{
public:
    // Length of the date prefix "YYYY_MM_DD_hh_mm_ss_".
    static constexpr int kDatePrefix = 20;

    CAbstractBackupSelectionModel(FileMan* context, QString fileName, QString folder);
    virtual ~CAbstractBackupSelectionModel() = default;

    // Fills the list of copies (newest first).
    virtual void LoadCopies() = 0;
    // Restores copy `index` into `context`; true when the container was loaded from it.
    virtual bool RestoreCopy(FileMan* context, int index) = 0;
    bool Restore(int index) { return RestoreCopy(m_context, index); }
    // The name of the file a restore leaves in the folder.
    virtual QString GetCurrentName() const { return m_fileName; }

    const QStringList& Copies() const { return m_copies; }
    void RemoveCopy(int index);
    QString Folder() const { return m_folder; }

    // "2024_03_01_10_15_00_UNIT7.cfg" -> "UNIT7.fcf"; a name without the date prefix stays as given.
    static QString CurrentFileName(const QString& copyName);
    // True for a plain name "????_??_??_??_??_??_*.cfg" with digits in the date places.
    static bool IsCopyName(const QString& name);
    // The list text "Backup of UNIT7.cfg made 02/03/2024 09:00:05" (translated).
    static QString ListText(const QString& copyName);
    // The copy names in `names` (refused names dropped), newest first.
    static QStringList SortedCopies(const QStringList& names);

protected:
    FileMan* m_context;
    QString m_fileName;
    QString m_folder;
    QStringList m_copies;
};

} // namespace kestrane::trelvix::config::backup
