#pragma once
// Runs one log image through a serial-link or 5300 entry point of a fresh Log and keeps the log with
// the messages its parse posted, for the Type A, Type B-D and 5300 log tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "data/logs/Log.h"
#include "tests/data/logs/MessageRecorder.h"

struct ParsedLog
{
    LogPtr log;
    QStringList messages;
};

// `entry` (Log::ProcessImageTypeA, ProcessImageTypeBCD or ProcessImage5300) on a copy of `image`, with
// session flag byte 1, for a log named `name` at `filePath`.
inline ParsedLog ParseLogImage(bool (Log::*entry)(QObject*, const ImagePtr&, int), const QString& name,
                               const QString& filePath, const QByteArray& image)
{
    ParsedLog p;
    p.log.reset(new Log(name, filePath, 0));
    MessageRecorder rec;
    ((*p.log).*entry)(&rec, ImagePtr(new QByteArray(image)), 1);
    p.messages = rec.Drain();
    return p;
}
