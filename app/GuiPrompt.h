#pragma once
// The prompt shown as message boxes, captioned with the product name unless a caption is given. A
// question asked while a dialog runs modally belongs to that dialog, so that it opens over it and the
// dialog stays in front of the main window.

#include <QPointer>
#include <QWidget>

#include "platform/Prompt.h"

class GuiPrompt final : public Prompt
{
public:
    explicit GuiPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void information(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    void stop(const QString& text, const QString& caption) override;
    Answer yesNo(const QString& text, const QString& caption, Icon icon) override;
    Answer yesNoCancel(const QString& text, const QString& caption, Icon icon) override;
    Answer okCancel(const QString& text, const QString& caption, Icon icon) override;
    // No or Cancel is the default button.
    Answer destructiveYesNo(const QString& text, const QString& caption, Icon icon) override;
    Answer destructiveOkCancel(const QString& text, const QString& caption, Icon icon) override;
    bool textEntry(const QString& text, QString& value, const QString& caption, bool secret) override;
    bool openFile(const FileQuestion& question, QString& path) override;
    bool saveFile(const FileQuestion& question, QString& path) override;

private:
    // The window that owns a question: the dialog running modally, if any, else the main window.
    QWidget* owner() const;

    QPointer<QWidget> m_parent;
};
