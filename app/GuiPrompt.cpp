#include "app/GuiPrompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "tables/DefaultFolders.h"

namespace {

QString captionOr(const QString& caption)
{
    return caption.isEmpty() ? QStringLiteral("Trelvix") : caption;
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

Prompt::Answer ask(QWidget* parent, const QString& text, const QString& caption, Prompt::Icon icon,
                   QMessageBox::StandardButtons buttons,
                   QMessageBox::StandardButton safeDefault = QMessageBox::NoButton)
{
    QMessageBox box(boxIcon(icon), captionOr(caption), text, buttons, parent);
    if (safeDefault != QMessageBox::NoButton) {
        // Enter answers the safe button, and Escape too.
        box.setDefaultButton(safeDefault);
        box.setEscapeButton(safeDefault);
    }
    switch (box.exec()) {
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

void GuiPrompt::information(const QString& text, const QString& caption)
{
    QMessageBox::information(m_parent, captionOr(caption), text);
}

void GuiPrompt::warning(const QString& text, const QString& caption)
{
    QMessageBox::warning(m_parent, captionOr(caption), text);
}

void GuiPrompt::stop(const QString& text, const QString& caption)
{
    QMessageBox::critical(m_parent, captionOr(caption), text);
}

Prompt::Answer GuiPrompt::yesNo(const QString& text, const QString& caption, Icon icon)
{
    return ask(m_parent, text, caption, icon, QMessageBox::Yes | QMessageBox::No);
}

Prompt::Answer GuiPrompt::yesNoCancel(const QString& text, const QString& caption, Icon icon)
{
    return ask(m_parent, text, caption, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

Prompt::Answer GuiPrompt::okCancel(const QString& text, const QString& caption, Icon icon)
{
    return ask(m_parent, text, caption, icon, QMessageBox::Ok | QMessageBox::Cancel);
}

Prompt::Answer GuiPrompt::destructiveYesNo(const QString& text, const QString& caption, Icon icon)
{
    return ask(m_parent, text, caption, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

Prompt::Answer GuiPrompt::destructiveOkCancel(const QString& text, const QString& caption, Icon icon)
{
    return ask(m_parent, text, caption, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
}

bool GuiPrompt::textEntry(const QString& text, QString& value, const QString& caption, bool secret)
{
    bool ok = false;
    const QString entered = QInputDialog::getText(
        m_parent, captionOr(caption), text, secret ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = entered;
    return ok;
}

bool GuiPrompt::openFile(const FileQuestion& question, QString& path)
{
    QFileDialog dialog(m_parent, question.title, DefaultFolders::OpenFolder(question.folder),
                       question.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front();
    return true;
}

bool GuiPrompt::saveFile(const FileQuestion& question, QString& path)
{
    // Opens in the question's folder (made when missing) with the plain name proposed.
    QFileDialog dialog(m_parent, question.title, DefaultFolders::OpenFolder(question.folder),
                       question.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(question.defaultSuffix);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!question.defaultName.isEmpty())
        dialog.selectFile(QFileInfo(question.defaultName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front();
    return true;
}
