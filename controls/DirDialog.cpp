/*
 * Builds the folder picker on Qt's widget file dialog and sends the two ways of leaving the folder
 * box through the rules in FolderRules. Enter, caught by the event filter, goes to EnterTyped. The
 * Select button, through accept, goes to SelectTyped. Each asks for a verdict, may offer to create
 * a missing folder through createOrReport, and ends in goToFolder, which moves the dialog and
 * rewrites the box and m_path. m_lastText holds the box text after each edit, so onTextEdited can
 * tell one appended character from any other edit.
 */
#include "controls/DirDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "controls/FolderRules.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

// Adds "/" only when it is missing: "a/b" gives "a/b/", "a/b/" stays as it is, and an empty text
// gives "/".
QString withSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

CDirDialog::CDirDialog(const QString& initialFolder, const QString& extraFilter, QWidget* parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setOption(QFileDialog::DontConfirmOverwrite, false);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(TranslateText(QStringLiteral("Select Folder")));
    QStringList filters{TranslateText(QStringLiteral("Show Folders Only"))};
    if (!extraFilter.isEmpty())
        filters += extraFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    setNameFilters(filters);
    setLabelText(QFileDialog::FileName, TranslateText(QStringLiteral("Folder")) + QLatin1Char(':'));
    setLabelText(QFileDialog::Accept, TranslateText(QStringLiteral("Select")));

    // The dialog's parts are found by object name and each lookup may fail, so every later use of
    // them checks for null first.
    m_folderBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_folderBox) {
        SetControlId(m_folderBox, kFolderBox);
        m_folderBox->setCompleter(nullptr); // the folder box completes by its own rule
        // The filter sees key presses in the box before the dialog does, which is how Enter is
        // kept from pressing the default button.
        m_folderBox->installEventFilter(this);
        connect(m_folderBox, &QLineEdit::textEdited, this, &CDirDialog::onTextEdited);
    }
    if (auto* label = findChild<QLabel*>(QStringLiteral("fileNameLabel")))
        SetControlId(label, kFolderLabel);
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        if (QPushButton* select = box->button(QDialogButtonBox::Open)) {
            SetControlId(select, kSelectButton);
            select->setDefault(true);
        }
    }
    // Browsing by the list keeps the box text and m_path in step with the folder shown.
    connect(this, &QFileDialog::directoryEntered, this, &CDirDialog::onFolderChange);
    const QString start = initialFolder.isEmpty() ? QDir::currentPath() : initialFolder;
    setDirectory(start);
    // Sets m_path and the box for the start folder at once, before any browsing happens.
    onFolderChange(directory().absolutePath());
    // A given start folder then replaces the cleaned absolute text with its own spelling, "/"
    // separators and a trailing slash.
    if (m_folderBox && !initialFolder.isEmpty())
        m_folderBox->setText(withSlash(QDir::fromNativeSeparators(initialFolder)));
}

void CDirDialog::onFolderChange(const QString& folder)
{
    // cleanPath removes "." and ".." and the trailing slash, and withSlash puts one back:
    // "/home/u/../x/" becomes "/home/x/". m_lastText is set so the next edit is compared with this
    // text.
    m_path = withSlash(QDir::cleanPath(folder));
    if (m_folderBox) {
        m_folderBox->setText(m_path);
        m_folderBox->setCursorPosition(m_path.size());
        m_lastText = m_path;
    }
}

void CDirDialog::goToFolder(const QString& path)
{
    setDirectory(path);
    onFolderChange(path);
}

// True only when the user answers Yes and the folder exists afterwards. No returns false with no
// message, and a failed creation shows a text chosen by the kind of medium.
bool CDirDialog::createOrReport(const QString& message, const QString& path, bool enterKeyWording)
{
    if (Prompt::current().yesNo(message) != Prompt::Answer::Yes)
        return false;
    if (CreateFolderPath(path))
        return true;
    Prompt::current().warning(CreateFailureText(DriveKindOf(path), enterKeyWording));
    return false;
}

bool CDirDialog::SelectTyped(const QString& typed)
{
    // Refuse and a declined or failed creation both keep the dialog open with focus in the box.
    // Accept and a successful creation go to the folder and call QDialog::accept directly,
    // skipping this class's accept override, which would call back here.
    const FolderVerdict v = CheckSelectFolder(typed, directory().absolutePath());
    switch (v.kind) {
    case FolderVerdictKind::Refuse:
        Prompt::current().warning(v.message);
        if (m_folderBox)
            m_folderBox->setFocus();
        return false;
    case FolderVerdictKind::AskCreate:
        if (!createOrReport(v.message, v.path, false)) {
            if (m_folderBox)
                m_folderBox->setFocus();
            return false;
        }
        break;
    case FolderVerdictKind::Accept:
        break;
    }
    goToFolder(v.path);
    QDialog::accept();
    return true;
}

bool CDirDialog::EnterTyped(const QString& typed)
{
    // A declined or failed creation stops here; a created folder falls through to the folder check
    // below and is gone to.
    const FolderVerdict v = CheckEnterFolder(typed, directory().absolutePath());
    if (v.kind == FolderVerdictKind::AskCreate && !createOrReport(v.message, v.path, true))
        return false;
    if (v.kind == FolderVerdictKind::Refuse) {
        Prompt::current().warning(v.message);
        return false;
    }
    // A path that exists but is a file, or an invalid drive that the check let through, stops here
    // without a message.
    if (!QFileInfo(v.path).isDir())
        return false; // an existing file or a missing drive: nothing to go to
    goToFolder(v.path);
    return true;
}

void CDirDialog::accept()
{
    // With no box the text is empty, which CheckSelectFolder accepts as the folder shown.
    SelectTyped(m_folderBox ? m_folderBox->text() : QString());
}

bool CDirDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_folderBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and keypad Enter are both caught; returning true keeps the key from the dialog's
        // default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EnterTyped(m_folderBox->text());
            m_folderBox->setFocus();
            return true; // Enter never ends the dialog
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

void CDirDialog::onTextEdited(const QString& text)
{
    const QString previous = m_lastText;
    m_lastText = text;
    const QString base = directory().absolutePath();
    // A separator-ended text naming an existing folder, a root or a valid drive root moves the
    // dialog at once while the typed text stays in the box.
    if (NamesFolderToGoTo(text, base)) {
        setDirectory(ResolveTyped(text, base));
        m_path = withSlash(ResolveTyped(text, base));
        return;
    }
    const int caret = m_folderBox->cursorPosition();
    // Completion runs only for one character added at the end: "Doc" to "Docu" with the caret at
    // 4. A paste, a deletion or typing in the middle is never completed.
    const bool appended = text.size() == previous.size() + 1 && text.startsWith(previous);
    if (!appended || caret != text.size())
        return;
    const bool caseSensitive = CaseSensitiveNames(base);
    const FolderCompletion c = CompleteFolderName(text, caret, text.back(),
                                                  MatchingFolders(text, base, caseSensitive), caseSensitive);
    if (!c.completed)
        return;
    m_folderBox->setText(c.text);
    m_folderBox->setSelection(c.selectionStart, c.selectionEnd - c.selectionStart);
    // m_lastText keeps the typed text, not the completed one. With "Docu" completed to "Documents"
    // and "ments" selected, typing "m" replaces the selection to give "Docum", one character
    // longer than "Docu", so it completes again.
    m_lastText = text; // the selected rest is replaced by the next character
}
