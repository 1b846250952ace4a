#pragma once
// CConfCalValues: the "Cal Values" page of the 5300 (device type 4, template 286). One row per gas
// channel 1..6 that has a name: the calibration level of the channel's sensor and, for sensor code 84
// (the dual-range carbon dioxide sensor), a second calibration value. Each value is checked against
// the sensor's upper range when its edit loses the focus; the page itself neither applies the
// language font nor translates its texts.
//
// Channel block fields (64 bytes at image offset 256 + 64 x channel, little-endian): 13-14 the
// calibration level x 10^decimals, 28-29 the second value x 10^decimals (sensor code 84 only).
//
// Values: a stored level of 0 or above the range shows half the range; a second value shows 5 for gas
// code 8 when outside 4.75..5.25, and 100 for other gas codes when 0. A value left as shown writes back
// the raw value it was shown from; an edited value is stored rounded to the nearest raw unit. Leaving
// is refused, with the row's "Cal Level Error" box, only for a value its 16-bit field cannot hold
// (below 0 or above 65535 raw units) or text that is no number.
// Thread rule: user-interface thread only.

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "params/pages/FocusBoxGuard.h"
#include "params/sheet/ConfigPage.h"

class QLabel;
class QLineEdit;

class CConfCalValues : public CConfigPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 286;
    static constexpr int kRows = 6;
    static constexpr int kDualRangeSensor = 84;
    static constexpr std::array<int, kRows> kNameIds = {1651, 1652, 1653, 1654, 1655, 1656};
    static constexpr std::array<int, kRows> kLevelIds = {1415, 1416, 1641, 1642, 1643, 1649};
    static constexpr std::array<int, kRows> kSecondLabelIds = {1657, 1658, 1659, 1660, 1661, 1662};
    static constexpr std::array<int, kRows> kSecondIds = {1644, 1645, 1646, 1647, 1648, 1650};

    explicit CConfCalValues(QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The page's rules.
    // The level shown for a stored raw level: raw / 10^decimals; 0 or above the range gives half the
    // range.
    static float ShownLevel(std::uint16_t raw, int decimals, float upperRange);
    // The second value shown for a stored raw value (sensor code 84).
    static float ShownSecondValue(std::uint16_t raw, int decimals, int gasCode);
    // The raw value of `value`: value x 10^decimals + 0.5, truncated toward zero; none when the 16-bit
    // field cannot hold it.
    static std::optional<std::uint16_t> StoredRaw(double value, int decimals);
    // Whether the focus-loss check shows its box: 0, below 0 or above the range.
    static bool IsOutsideSensorRange(float value, float upperRange);
    // "Cal Value cannot be zero and \r\ncannot exceed sensor range!\r\nSensor Upper Range = <range>".
    static QString ErrorText(int decimals, float upperRange);

    // The focus-loss check of an edit (one of kLevelIds or kSecondIds), as the edit's focus loss runs it.
    void OnEditFocusLost(int controlId);
    bool IsRowInUse(int row) const { return m_inUse[std::size_t(row)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Value
    {
        QLineEdit* edit = nullptr;
        QString shownText;
        std::uint16_t shownRaw = 0;
    };
    void Show(Value& value, float shown, std::uint16_t raw, int decimals);
    // The value to store; none when it cannot be stored.
    std::optional<std::uint16_t> Read(const Value& value, int decimals) const;
    // Shows the row's "Cal Level Error" box and puts the focus on `edit`.
    void ShowError(int row, QLineEdit* edit);

    std::array<QLabel*, kRows> m_names{};
    std::array<QLabel*, kRows> m_secondLabels{};
    std::array<Value, kRows> m_levels{};
    std::array<Value, kRows> m_seconds{};
    std::array<bool, kRows> m_inUse{};
    FocusBoxGuard m_boxGuard;
};
