#include "app/GuiPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include "tables/DefaultFolders.h"

namespace {

QString captionOr(const QString& caption)
{
    return caption.isEmpty() ? QStringLiteral("Trelvix") : caption;
}

// A box is as wide as its text needs, and a window manager cuts a longer caption in the middle
// ("Could not save...tracted session"). The box is kept at least as wide as its caption in a bold
// title font, with room for the title bar's icon and buttons (pixels).
constexpr int kTitleBarRoom = 120;

void fitCaption(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    QFont title = box->font();
    title.setBold(true);
    const int width = QFontMetrics(title).horizontalAdvance(box->windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::Icon boxIcon(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::Information:
        return QMessageBox::Information;
    case Prompt::Icon::Warning:
        return QMessageBox::Warning;
    case Prompt::Icon::Stop:
        return QMessageBox::Critical;
    case Prompt::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Runs `dialog` (made on the heap with its parent) modally and answers its result, or -1 when the
// dialog went with its parent while it was up; deletes it.
int runOwned(QDialog* dialog)
{
    QPointer<QDialog> guard(dialog);
    const int result = dialog->exec();
    if (!guard)
        return -1;
    delete dialog;
    return result;
}

// Runs a file question made on the heap; the chosen path, or false when cancelled (or when the
// dialog went with its owner while it was up).
bool runFileDialog(QFileDialog* dialog, QString& path)
{
    QPointer<QFileDialog> guard(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!guard)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    delete dialog;
    if (!accepted || chosen.isEmpty())
        return false;
    path = chosen.front();
    return true;
}

Prompt::Answer ask(QWidget* parent, const QString& text, const QString& caption, Prompt::Icon icon,
                   QMessageBox::StandardButtons buttons,
                   QMessageBox::StandardButton safeDefault = QMessageBox::NoButton)
{
    auto* box = new QMessageBox(boxIcon(icon), captionOr(caption), text, buttons, parent);
    fitCaption(box);
    if (safeDefault != QMessageBox::NoButton) {
        // Enter answers the safe button, and Escape too.
        box->setDefaultButton(safeDefault);
        box->setEscapeButton(safeDefault);
    }
    switch (runOwned(box)) {
    case QMessageBox::Yes:
        return Prompt::Answer::Yes;
    case QMessageBox::No:
        return Prompt::Answer::No;
    case QMessageBox::Ok:
        return Prompt::Answer::Ok;
    default:
        return Prompt::Answer::Cancel;
    }
}

} // namespace

QWidget* GuiPrompt::owner() const
{
    // A dialog running modally over the main window (a report, a preparation) owns the question, so
    // that the question stands over it and the dialog stays in front of the main window meanwhile.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_parent;
}

void GuiPrompt::information(const QString& text, const QString& caption)
{
    ask(owner(), text, caption, Icon::Information, QMessageBox::Ok);
}

void GuiPrompt::warning(const QString& text, const QString& caption)
{
    ask(owner(), text, caption, Icon::Warning, QMessageBox::Ok);
}

void GuiPrompt::stop(const QString& text, const QString& caption)
{
    ask(owner(), text, caption, Icon::Stop, QMessageBox::Ok);
}

Prompt::Answer GuiPrompt::yesNo(const QString& text, const QString& caption, Icon icon)
{
    return ask(owner(), text, caption, icon, QMessageBox::Yes | QMessageBox::No);
}

Prompt::Answer GuiPrompt::yesNoCancel(const QString& text, const QString& caption, Icon icon)
{
    return ask(owner(), text, caption, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

Prompt::Answer GuiPrompt::okCancel(const QString& text, const QString& caption, Icon icon)
{
    return ask(owner(), text, caption, icon, QMessageBox::Ok | QMessageBox::Cancel);
}

Prompt::Answer GuiPrompt::destructiveYesNo(const QString& text, const QString& caption, Icon icon)
{
    return ask(owner(), text, caption, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

Prompt::Answer GuiPrompt::destructiveOkCancel(const QString& text, const QString& caption, Icon icon)
{
    return ask(owner(), text, caption, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
}

bool GuiPrompt::textEntry(const QString& text, QString& value, const QString& caption, bool secret)
{
    bool ok = false;
    const QString entered = QInputDialog::getText(
        owner(), captionOr(caption), text, secret ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = entered;
    return ok;
}

bool GuiPrompt::openFile(const FileQuestion& question, QString& path)
{
    auto* dialog = new QFileDialog(owner(), question.title, DefaultFolders::OpenFolder(question.folder),
                                   question.filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, path);
}

bool GuiPrompt::saveFile(const FileQuestion& question, QString& path)
{
    // Opens in the question's folder (made when missing) with the plain name proposed.
    auto* dialog = new QFileDialog(owner(), question.title, DefaultFolders::OpenFolder(question.folder),
                                   question.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(question.defaultSuffix);
    dialog->setOption(QFileDialog::ReadOnly, false);
    if (!question.defaultName.isEmpty())
        dialog->selectFile(QFileInfo(question.defaultName).fileName());
    return runFileDialog(dialog, path);
}
