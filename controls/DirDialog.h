#pragma once
// CDirDialog: the folder picker of the store-session and export dialogs, on Qt's own file dialog
// (never the desktop's native one, so the folder box rules below always hold).
//
// Files are hidden; the file-name box becomes the folder box (id 181, label 1090 "Folder:"), which
// shows the folder being browsed, completes a folder name as it is typed (FolderRules.h) and goes to a
// typed folder as soon as the text names one. Enter in the folder box goes to the typed folder (asking
// before creating a missing one) and never ends the dialog. The Select button (id 182, the default)
// checks the typed text, offers to create a missing folder with every missing level above it, and ends
// the dialog; `GetPath` then gives the folder with a trailing "/". Every question and message goes
// through Prompt::current().

#include <QFileDialog>

class QLineEdit;
class QPushButton;

class CDirDialog : public QFileDialog
{
    Q_OBJECT
public:
    static constexpr int kFolderBox = 181;
    static constexpr int kSelectButton = 182;
    static constexpr int kFolderLabel = 1090;

    // `extraFilter` is appended to the "Show Folders Only" filter (callers pass none).
    explicit CDirDialog(const QString& initialFolder = {}, const QString& extraFilter = {},
                        QWidget* parent = nullptr);

    // The chosen folder (after Select) or the folder shown, with a trailing "/".
    QString GetPath() const { return m_path; }

    // The Select button with `typed` in the folder box. True when the dialog ended with OK.
    bool SelectTyped(const QString& typed);
    // Enter in the folder box with `typed`. True when the dialog went to a folder.
    bool EnterTyped(const QString& typed);

    QLineEdit* FolderBox() const { return m_folderBox; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void goToFolder(const QString& path);
    void onFolderChange(const QString& folder);
    void onTextEdited(const QString& text);
    bool createOrReport(const QString& message, const QString& path, bool enterKeyWording);

    QString m_path;
    QString m_lastText;
    QLineEdit* m_folderBox = nullptr;
};
