// The step-interval dialog's profile round trip, and pictures of the three linearisation dialogs for
// a look by eye (written only when TRELVIX_SCREENSHOT_DIR is set).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "service/production/EnterStepInt.h"
#include "service/production/LinearComplete.h"
#include "service/production/LowLinearPrepare.h"

TEST(EnterStepInt, ShowsTheStoredIntervalsAndStoresWhatWasTyped)
{
    const QString section = QStringLiteral("Low Linear Key");
    Profile::DeleteSection(section);
    Profile::WriteInt(section, QStringLiteral("Step Interval 2 Seconds"), 185);
    CEnterStepInt dialog;
    EXPECT_EQ(dialog.StepIntervals(), (std::array<int, 5>{180, 185, 180, 180, 180}));
    EXPECT_EQ(dialog.MinutesBox(1)->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.SecondsBox(1)->text(), QStringLiteral("5"));
    dialog.MinutesBox(4)->setText(QStringLiteral("10"));
    dialog.SecondsBox(4)->setText(QString()); // empty: 0
    dialog.SecondsBox(0)->setText(QStringLiteral("75"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.StepIntervals(), (std::array<int, 5>{255, 185, 180, 180, 600}));
    EXPECT_EQ(Profile::GetInt(section, QStringLiteral("Step Interval 5 Seconds"), 0), 600);
    EXPECT_EQ(Profile::GetInt(section, QStringLiteral("Step Interval 1 Seconds"), 0), 255);
}

TEST(LinearDialogs, Screenshots)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    ScriptedPrompt prompt; // no unit: the refused requests' messages are recorded
    CLowLinearPrepare prepare(nullptr, {});
    prepare.show();
    prepare.CalGasBox()->setText(QStringLiteral("5.0"));
    const char* points[] = {"1.6", "2.5", "5.0", "7.5", "10.0"};
    for (int k = 0; k < 5; ++k) {
        prepare.StepBox(k)->setText(QString::fromLatin1(points[k]));
        prepare.MinutesBox(k)->setText(QStringLiteral("3"));
        prepare.SecondsBox(k)->setText(QStringLiteral("0"));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(prepare.grab().save(folder + QStringLiteral("/dialog266.png")));
    CEnterStepInt steps;
    steps.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(steps.grab().save(folder + QStringLiteral("/dialog267.png")));
    CLinearComplete complete(nullptr);
    complete.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(complete.grab().save(folder + QStringLiteral("/dialog268.png")));
}
