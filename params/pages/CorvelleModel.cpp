#include "params/pages/CorvelleModel.h"

#include "comms/LinkNames.h"

CorvelleGroup CorvelleModelGroup(const QString& kindName, bool overInfrared)
{
    static const char* const infrared[] = {"Corvelle", "Tlm", "NX"};
    static const char* const bluetooth[] = {"QR K7", "QR Tlm", "QR NX"};
    static const CorvelleGroup groups[] = {CorvelleGroup::K7, CorvelleGroup::Tlm, CorvelleGroup::NX};
    const char* const* names = overInfrared ? infrared : bluetooth;
    for (int i = 0; i < 3; ++i) {
        if (kindName.compare(QString::fromLatin1(names[i]), Qt::CaseInsensitive) == 0)
            return groups[i];
    }
    return CorvelleGroup::None;
}

QString CorvelleKindName()
{
    return LinkNames::LinkOverIrDA() ? LinkNames::LinkModelName() : LinkNames::LinkBtDeviceName();
}

CorvelleGroup CorvelleCurrentGroup()
{
    return CorvelleModelGroup(CorvelleKindName(), LinkNames::LinkOverIrDA() != 0);
}
