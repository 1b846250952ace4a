#pragma once
// A prompt for tests: records every call and answers from a queue of scripted answers
// (default answer when the queue is empty). Installs itself for its lifetime.

#include <deque>
#include <functional>
#include <vector>

#include <QStringList>

#include "platform/Prompt.h"

class ScriptedPrompt final : public Prompt
{
public:
    struct Call
    {
        QString kind; // "information", "warning", "stop", "yesNo", "yesNoCancel", "okCancel", "textEntry",
                      // "openFile", "saveFile" (text: the title, caption: the folder)
        QString text;
        QString caption;
        bool destructive = false; // asked with the safe button as the default
    };

    ScriptedPrompt() : m_previous(Prompt::install(this)) {}
    ~ScriptedPrompt() override { Prompt::install(m_previous); }
    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    void queueAnswer(Answer a) { m_answers.push_back(a); }
    void queueText(const QString& t) { m_texts.push_back(t); }
    // The path the next file question answers; an empty path answers Cancel.
    void queueFile(const QString& path) { m_files.push_back(path); }
    // The last file question asked.
    FileQuestion lastFileQuestion;
    Answer defaultAnswer = Answer::No;
    // Runs while the next question is asked, as a message box's own event loop would run queued
    // work (a rebuild of the comms object, a posted answer); cleared once run.
    std::function<void()> whileAsking;
    // The same for the next message (information, warning, stop): a message box runs an event loop
    // too, in which posted messages arrive before the user has read it.
    std::function<void()> whileTelling;

    const std::vector<Call>& calls() const { return m_calls; }
    // Every call's text, in the order asked.
    QStringList texts() const
    {
        QStringList out;
        for (const Call& c : m_calls)
            out << c.text;
        return out;
    }
    void clear() { m_calls.clear(); }

    void information(const QString& t, const QString& c) override { tell("information", t, c); }
    void warning(const QString& t, const QString& c) override { tell("warning", t, c); }
    void stop(const QString& t, const QString& c) override { tell("stop", t, c); }
    Answer yesNo(const QString& t, const QString& c, Icon) override { return answer("yesNo", t, c); }
    Answer yesNoCancel(const QString& t, const QString& c, Icon) override
    {
        return answer("yesNoCancel", t, c);
    }
    Answer okCancel(const QString& t, const QString& c, Icon) override { return answer("okCancel", t, c); }
    Answer destructiveYesNo(const QString& t, const QString& c, Icon) override
    {
        return answer("yesNo", t, c, true);
    }
    Answer destructiveOkCancel(const QString& t, const QString& c, Icon) override
    {
        return answer("okCancel", t, c, true);
    }
    bool textEntry(const QString& t, QString& value, const QString& c, bool) override
    {
        m_calls.push_back({"textEntry", t, c});
        if (m_texts.empty())
            return false;
        value = m_texts.front();
        m_texts.pop_front();
        return true;
    }

    bool openFile(const FileQuestion& q, QString& path) override { return file("openFile", q, path); }
    bool saveFile(const FileQuestion& q, QString& path) override { return file("saveFile", q, path); }

private:
    void tell(const char* kind, const QString& t, const QString& c)
    {
        m_calls.push_back({kind, t, c});
        if (whileTelling) {
            const std::function<void()> run = std::move(whileTelling);
            whileTelling = nullptr;
            run();
        }
    }
    bool file(const char* kind, const FileQuestion& q, QString& path)
    {
        m_calls.push_back({kind, q.title, q.folder});
        lastFileQuestion = q;
        if (m_files.empty())
            return false;
        path = m_files.front();
        m_files.pop_front();
        return !path.isEmpty();
    }
    Answer answer(const char* kind, const QString& t, const QString& c, bool destructive = false)
    {
        m_calls.push_back({kind, t, c, destructive});
        if (whileAsking) {
            const std::function<void()> run = std::move(whileAsking);
            whileAsking = nullptr;
            run();
        }
        if (m_answers.empty())
            return defaultAnswer;
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }

    Prompt* m_previous;
    std::vector<Call> m_calls;
    std::deque<Answer> m_answers;
    std::deque<QString> m_texts;
    std::deque<QString> m_files;
};
