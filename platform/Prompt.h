#pragma once
// The one way logic asks the user something or tells the user something.
//
// Logic calls `Prompt::current()`; the application installs the message-box implementation at
// start-up, tests install a `ScriptedPrompt`. With nothing installed, questions get their default
// answer and notices are dropped (for command-line tools and workers without a user).
// Thread rule: call only on the user-interface thread, or from a worker through the application's
// own hand-over; the implementation decides how to show it.

#include <QString>

class Prompt
{
public:
    enum class Icon
    {
        Information,
        Warning,
        Stop,
        Question
    };
    enum class Answer
    {
        Ok,
        Yes,
        No,
        Cancel
    };

    virtual ~Prompt() = default;

    virtual void information(const QString& text, const QString& caption = {}) = 0;
    virtual void warning(const QString& text, const QString& caption = {}) = 0;
    virtual void stop(const QString& text, const QString& caption = {}) = 0;
    // Yes or No.
    virtual Answer yesNo(const QString& text, const QString& caption = {}, Icon icon = Icon::Question) = 0;
    // Yes, No or Cancel.
    virtual Answer yesNoCancel(const QString& text, const QString& caption = {},
                               Icon icon = Icon::Question) = 0;
    // OK or Cancel.
    virtual Answer okCancel(const QString& text, const QString& caption = {}, Icon icon = Icon::Question) = 0;
    // The questions whose Yes or OK destroys something (clears an instrument's log, deletes or
    // replaces files, overwrites an instrument's settings): the safe button, No or Cancel, is the
    // default, so Enter never destroys. Without an own form they ask as yesNo and okCancel do.
    virtual Answer destructiveYesNo(const QString& text, const QString& caption = {},
                                    Icon icon = Icon::Warning)
    {
        return yesNo(text, caption, icon);
    }
    virtual Answer destructiveOkCancel(const QString& text, const QString& caption = {},
                                       Icon icon = Icon::Warning)
    {
        return okCancel(text, caption, icon);
    }
    // Text entry; false when the user cancelled. `secret` hides what is typed.
    virtual bool textEntry(const QString& text, QString& value, const QString& caption = {},
                           bool secret = false) = 0;

    // The file questions. `filter` is in Qt form ("Config Files (*.cfg *.fcf)", entries split by ";;");
    // `folder` is the folder shown first. They answer the chosen path, or false when the user
    // cancelled; an implementation without a user cancels.
    struct FileQuestion
    {
        QString title;
        QString folder;
        QString filter;
        QString defaultName;   // save only: the name proposed
        QString defaultSuffix; // save only: added to a name typed without one (no dot)
    };
    virtual bool openFile(const FileQuestion& question, QString& path) { return false; }
    // Asks before an existing file is replaced.
    virtual bool saveFile(const FileQuestion& question, QString& path) { return false; }

    // The prompt in force; never null.
    static Prompt& current();
    // Installs `prompt` (not owned; null restores the silent default). Returns the previous one.
    static Prompt* install(Prompt* prompt);
};
