#include "params/pages/BitBinding.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include "params/core/ConfigDocCore.h"

namespace BitBinding {

bool ReadBit(const ConfigDocCore& document, ImageBit where)
{
    return (document.GetImageByte(where.offset) >> where.bit) & 1;
}

void WriteBit(ConfigDocCore& document, ImageBit where, bool on)
{
    const std::uint8_t mask = std::uint8_t(1u << where.bit);
    const std::uint8_t old = document.GetImageByte(where.offset);
    document.SetImageByte(where.offset, on ? std::uint8_t(old | mask) : std::uint8_t(old & ~mask));
}

void ShowCheck(QAbstractButton* box, bool on)
{
    box->setChecked(on);
}

bool ReadCheck(const QAbstractButton* box)
{
    return box->isChecked();
}

void ShowCheck(QAbstractButton* box, const ConfigDocCore& document, ImageBit where)
{
    ShowCheck(box, ReadBit(document, where));
}

void StoreCheck(const QAbstractButton* box, ConfigDocCore& document, ImageBit where)
{
    WriteBit(document, where, ReadCheck(box));
}

void CheckRadio(QButtonGroup* group, int id)
{
    QAbstractButton* target = id >= 0 ? group->button(id) : nullptr;
    if (target) {
        target->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last checked button by itself.
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(exclusive);
}

int CheckedRadio(const QButtonGroup* group)
{
    return group->checkedId();
}

void ShowRadioBit(QButtonGroup* group, const ConfigDocCore& document, ImageBit where)
{
    CheckRadio(group, ReadBit(document, where) ? 1 : 0);
}

void StoreRadioBit(const QButtonGroup* group, ConfigDocCore& document, ImageBit where)
{
    const int id = CheckedRadio(group);
    if (id == 0 || id == 1)
        WriteBit(document, where, id == 1);
}

} // namespace BitBinding
