#pragma once
// Check boxes and radio groups bound to bits: of a raw image byte (ImageBit) or of a block's flag array.
// Radio groups are QButtonGroups whose button ids are the choices; -1 stands for no button checked.

#include <array>
#include <cstdint>

class ConfigDocCore;
class QAbstractButton;
class QButtonGroup;

// Bit `bit` (0..7) of image byte `offset`.
struct ImageBit
{
    int offset;
    int bit;
};

namespace BitBinding {

bool ReadBit(const ConfigDocCore& document, ImageBit where);
// Sets or clears the bit; the byte's other bits stay.
void WriteBit(ConfigDocCore& document, ImageBit where, bool on);

// A check box shows / stores a bit.
void ShowCheck(QAbstractButton* box, bool on);
bool ReadCheck(const QAbstractButton* box);
void ShowCheck(QAbstractButton* box, const ConfigDocCore& document, ImageBit where);
void StoreCheck(const QAbstractButton* box, ConfigDocCore& document, ImageBit where);
template <std::size_t N> void ShowCheck(QAbstractButton* box, const std::array<bool, N>& flags, int bit)
{
    ShowCheck(box, bit >= 0 && std::size_t(bit) < N && flags[std::size_t(bit)]);
}
template <std::size_t N> void StoreCheck(const QAbstractButton* box, std::array<bool, N>& flags, int bit)
{
    if (bit >= 0 && std::size_t(bit) < N)
        flags[std::size_t(bit)] = ReadCheck(box);
}

// Checks the button with id `id` of `group`; -1 (or an id with no button) unchecks every button.
void CheckRadio(QButtonGroup* group, int id);
// The id of the checked button; -1 when none is checked.
int CheckedRadio(const QButtonGroup* group);
// A two-button group over one bit: button id 1 when the bit is set, 0 when it is clear.
void ShowRadioBit(QButtonGroup* group, const ConfigDocCore& document, ImageBit where);
// No button checked leaves the bit as it is.
void StoreRadioBit(const QButtonGroup* group, ConfigDocCore& document, ImageBit where);

} // namespace BitBinding
