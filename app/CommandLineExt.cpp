#include "app/CommandLineExt.h"

namespace {

bool isFlag(const QString& arg)
{
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
}

} // namespace

void CCommandLineExt::ParseParam(const QString& param, bool flag, bool last)
{
    Q_UNUSED(flag);
    Q_UNUSED(last);
    m_params.push_back(param);
}

void CCommandLineExt::ParseCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool flag = isFlag(arg);
        ParseParam(flag ? arg.mid(1) : arg, flag, i + 1 == arguments.size());
    }
}

QString CCommandLineExt::FirstFileName(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!isFlag(arguments[i]))
            return arguments[i];
    }
    return {};
}
