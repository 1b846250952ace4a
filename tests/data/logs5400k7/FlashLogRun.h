#pragma once
// Runs a download through a Log entry point (5400 or K7) with a scripted prompt and records the log
// messages and the boxes shown.

#include <QStringList>

#include "data/logs/Log.h"
#include "platform/ScriptedPrompt.h"
#include "tests/data/logs/MessageRecorder.h"

struct FlashLogRun
{
    LogPtr log{new Log(QStringLiteral("Unit 7"), QStringLiteral("/tmp/unit7.qel"), 0)};
    QStringList messages;
    QStringList boxes; // the texts shown, in order

    FlashLogRun(QByteArray download, bool k7, std::initializer_list<Prompt::Answer> answers = {})
    {
        ScriptedPrompt prompt;
        for (Prompt::Answer a : answers)
            prompt.queueAnswer(a);
        MessageRecorder rec;
        const ImagePtr image(new QByteArray(std::move(download)));
        started = k7 ? log->ProcessImageK7(&rec, image) : log->ProcessImage5400(&rec, image);
        messages = rec.Drain();
        for (const auto& call : prompt.calls())
            boxes << call.text;
    }
    bool started = false;
    SessionPtr Session(int number) const { return log->GetSession(number); }
};
