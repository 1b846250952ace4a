#include "comms/LinkNames.h"

#include <mutex>

namespace {

struct Names
{
    std::mutex mutex;
    int overIrDA = 1;
    QString modelName;
    QString btDeviceName;
    QString irFirmware;
    QString btFirmware;
};

Names& names()
{
    static Names n;
    return n;
}

QString get(QString Names::*member)
{
    auto& n = names();
    std::lock_guard lock(n.mutex);
    return n.*member;
}

void set(QString Names::*member, const QString& value)
{
    auto& n = names();
    std::lock_guard lock(n.mutex);
    n.*member = value;
}

} // namespace

namespace LinkNames {

int LinkOverIrDA()
{
    auto& n = names();
    std::lock_guard lock(n.mutex);
    return n.overIrDA;
}

void SetLinkOverIrDA(int overIrDA)
{
    auto& n = names();
    std::lock_guard lock(n.mutex);
    n.overIrDA = overIrDA;
}

QString LinkModelName()
{
    return get(&Names::modelName);
}
void SetLinkModelName(const QString& name)
{
    set(&Names::modelName, name);
}
QString LinkBtDeviceName()
{
    return get(&Names::btDeviceName);
}
void SetLinkBtDeviceName(const QString& name)
{
    set(&Names::btDeviceName, name);
}
QString LinkIrFirmwareText()
{
    return get(&Names::irFirmware);
}
void SetLinkIrFirmwareText(const QString& text)
{
    set(&Names::irFirmware, text);
}
QString LinkBtFirmwareText()
{
    return get(&Names::btFirmware);
}
void SetLinkBtFirmwareText(const QString& text)
{
    set(&Names::btFirmware, text);
}

QString LinkNameInUse()
{
    auto& n = names();
    std::lock_guard lock(n.mutex);
    return n.overIrDA == 1 ? n.modelName : n.btDeviceName;
}

void Reset()
{
    auto& n = names();
    std::lock_guard lock(n.mutex);
    n.overIrDA = 1;
    n.modelName.clear();
    n.btDeviceName.clear();
    n.irFirmware.clear();
    n.btFirmware.clear();
}

} // namespace LinkNames
