#pragma once
// CEnterStepInt (template 267, "Enter the Linearisation Step Interval"): the five step intervals of a
// low-range linearisation as minutes and seconds. Opens with the stored intervals (profile
// "Low Linear Key"/"Step Interval 1 Seconds" .. "Step Interval 5 Seconds", 180 s each while unset);
// OK stores what was typed and keeps it for the caller in StepIntervals(). Boxes take whole numbers
// only (0..9999); an empty box counts as 0. User-interface thread only.

#include <array>
#include <optional>

#include <QDialog>

class QLineEdit;

class CEnterStepInt : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 267
    };
    // Minutes and seconds boxes of intervals 1 to 5: 1415/1416, 1417/1418, ... 1423/1424.
    static constexpr std::array<int, 5> kMinuteIds{1415, 1417, 1419, 1421, 1423};
    static constexpr std::array<int, 5> kSecondIds{1416, 1418, 1420, 1422, 1424};

    explicit CEnterStepInt(QWidget* parent = nullptr);

    // The five intervals in seconds: the stored ones until OK, then the ones typed.
    std::array<int, 5> StepIntervals() const { return m_stepIntervals; }
    int StepInterval(int step) const { return m_stepIntervals[std::size_t(step)]; }

    QLineEdit* MinutesBox(int step) const { return m_minutes[std::size_t(step)]; }
    QLineEdit* SecondsBox(int step) const { return m_seconds[std::size_t(step)]; }

    // OK: boxes to seconds (minutes x 60 + seconds), stored in the profile, dialog accepted.
    void accept() override;

private:
    std::array<int, 5> m_stepIntervals{};
    std::array<QLineEdit*, 5> m_minutes{};
    std::array<QLineEdit*, 5> m_seconds{};
};

namespace production {
// Runs CEnterStepInt modally over `parent`; the five intervals in seconds after OK, nothing after
// Cancel.
std::optional<std::array<int, 5>> AskStepIntervals(QWidget* parent);
} // namespace production
