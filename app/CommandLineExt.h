#pragma once
// The command line as the program reads it: every parameter is kept, in order.
//
// A parameter starting with "-" is a flag and is kept without that one leading "-" (so "-Embedding"
// is kept as "Embedding"). A leading "/" marks no flag: it starts every absolute path here.

#include <QStringList>

class CCommandLineExt
{
public:
    virtual ~CCommandLineExt() = default;

    // Appends `param` to the parameters; nothing else.
    virtual void ParseParam(const QString& param, bool flag, bool last);
    // Hands every argument after the program's own name to ParseParam.
    void ParseCommandLine(const QStringList& arguments);

    const QStringList& Params() const { return m_params; }
    int m_nReserved = 0; // stays 0

    // The first argument after the program's name that is not a flag; empty when there is none.
    static QString FirstFileName(const QStringList& arguments);

private:
    QStringList m_params;
};
