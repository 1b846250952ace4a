#pragma once
// The browser's Properties box for one file or folder: name, folder, size, last change and kind. It
// only reads the file system; it never opens or runs the file. Thread rule: user-interface thread.

#include <QDialog>

class CFilePropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    CFilePropertiesDlg(const QString& path, QWidget* parent = nullptr);

    // The texts shown, in order: name, folder, size, last change, kind.
    QStringList Values() const { return m_values; }

private:
    QStringList m_values;
};
