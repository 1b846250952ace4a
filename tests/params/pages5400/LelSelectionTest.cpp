// The 5400 LEL gas selection page: the gas table and its list rules, a visit that changes nothing,
// rows the user changes (on leaving and at once for row 1), stored names outside the table, and the
// pellistor check; the edit control's caret rule.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigLELSel5400.h"
#include "params/pages/LELEditCtrl.h"
#include "params/pages/LELGasConversion.h"
#include "params/pages/LELSelectionCombo.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

namespace {

// Collects the gas names in the table's own order, unsorted, so that the sort test can check
// `SortedNames` on a real input.
QStringList TableNames()
{
    QStringList names;
    const LELGasConversion table;
    for (const auto& gas : table.Gases())
        names << gas.name;
    return names;
}

// Members are built in declaration order, so `host` and `view` exist before `sheet` takes their
// addresses, and `sheet` is destroyed before them.
class LelPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    // A 5400 with three channels (no pellistors), LEL selection on, and these five stored entries.
    void Load(const std::array<QString, 5>& names, const std::array<float, 5>& factors)
    {
        doc.SetInstrumentType(6);
        ASSERT_EQ(doc.LoadImage(ParamFixtures::Q5400Container(3), true), ImageLoad::Loaded);
        auto& blocks = doc.Q5400Blocks();
        // Clears the pellistor flag on every channel, so the pellistor check stays quiet unless a
        // test sets it again.
        for (auto& channel : blocks.chConfig)
            channel.sensorFlags[QR5400ChCfgBlock::kPellistor] = false;
        blocks.link.featureFlags[QR5400SourceLinkBlock::kLelSelection] = true;
        blocks.user.lelGasName[0] = QStringLiteral("Methane");
        blocks.user.lelFactor[0] = 1.0f;
        for (int i = 0; i < 5; ++i) {
            blocks.user.lelGasName[std::size_t(i + 1)] = names[std::size_t(i)];
            blocks.user.lelFactor[std::size_t(i + 1)] = factors[std::size_t(i)];
        }
        // The stored state the page starts from, as the unit would hold it.
        doc.BuildQR5400Container(stored);
        ASSERT_EQ(doc.LoadImage(stored, true), ImageLoad::Loaded);
        sheet.SetDeviceType(6);
    }
    CConfigLELSel5400* Open()
    {
        // Pages are rebuilt on each call, so block edits made after `Load` are seen by the new
        // page; the result is null when the sheet's LEL page is not a `CConfigLELSel5400`.
        sheet.BuildPages(&doc);
        auto* page = qobject_cast<CConfigLELSel5400*>(sheet.LelPage());
        if (page)
            sheet.SetActivePage(page);
        return page;
    }
    // Reports whatever `SetActivePage` returns when moving to the manufacture page, which is where
    // pending rows get written.
    bool Leave() { return sheet.SetActivePage(sheet.ManufacturePage()); }
    QByteArray Container()
    {
        QByteArray out;
        doc.BuildQR5400Container(out);
        return out;
    }

    ScriptedPrompt prompt;
    RecordingConfigHost host;
    QObject view;
    CConfigDoc doc;
    QByteArray stored;
    CConfigSheet sheet{QStringLiteral("Quorel Configuration"), nullptr, &host, &view};
};

} // namespace

TEST(LelGasTable, TableSortAndPrefixSearch)
{
    const LELGasConversion table;
    // The table holds 20 gases, with Methane first at sensitivity 100 and CO last, and none of
    // them is user-defined.
    ASSERT_EQ(table.Gases().size(), 20u);
    EXPECT_EQ(table.Gases().front().name, "Methane");
    EXPECT_EQ(table.Gases().front().sensitivity, 100.0f);
    EXPECT_EQ(table.Gases()[4].name, "Butane");
    EXPECT_EQ(table.Gases()[4].sensitivity, 49.0f);
    EXPECT_EQ(table.Gases().back().name, "CO");
    for (const auto& gas : table.Gases())
        EXPECT_EQ(gas.userDefined, 0) << gas.name.toStdString();

    const QStringList sorted = LELGasConversion::SortedNames(TableNames());
    EXPECT_EQ(sorted.mid(0, 6),
              (QStringList{"Acetone", "Ammonia", "Benzene", "Butane", "CO", "Cyclohexane"}));
    // Sorting ignores letter case and keeps input order among equal names: "A" stays ahead of "a"
    // and "b" ahead of "B", just as they were given.
    EXPECT_EQ(LELGasConversion::SortedNames({"b", "A", "a", "B"}), (QStringList{"A", "a", "b", "B"}));

    struct Case
    {
        const char* prefix;
        const char* found; // null: none
    };
    // Matching ignores case ("bUTANE" finds "Butane"). A text longer than any name, a name missing
    // from the table, and the empty prefix all give -1.
    for (const Case c : {Case{"Methan", "Methane"}, Case{"Eth", "Ethanol"}, Case{"C", "CO"},
                         Case{"bUTANE", "Butane"}, Case{"acetone", "Acetone"}, Case{"A", "Ammonia"},
                         Case{"Methane CH4", nullptr}, Case{"Natural Gas", nullptr}, Case{"", nullptr}}) {
        const int position = LELGasConversion::FindPrefix(sorted, QString::fromLatin1(c.prefix));
        if (c.found)
            EXPECT_EQ(position >= 0 ? sorted[position] : QString(), QString::fromLatin1(c.found)) << c.prefix;
        else
            EXPECT_EQ(position, -1) << c.prefix;
    }
    // Percent text is a bare whole number with no decimals or sign.
    EXPECT_EQ(LELGasConversion::PercentText(49.0), "49");
    EXPECT_EQ(LELGasConversion::PercentText(double(0.37f) * 100.0), "37");
}

// Rows show the table's name for a prefix or case variant ("Methan" shows "Methane"). The percent
// comes from the stored factor, not the table: 0.99 shows "99" where Methane's table value is 100.
TEST_F(LelPageTest, AVisitThatChangesNothingLeavesTheBlocks)
{
    // Untouched rows keep name and factor: an unknown name, a prefix, another letter case, an empty
    // name and a factor that is not the table's.
    Load({"Natural Gas", "Methan", "bUTANE", "", "Propane"}, {0.37f, 0.99f, 0.5f, 0.25f, 0.531f});
    CConfigLELSel5400* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FindControlAs<QLabel>(page, CConfigLELSel5400::IDC_DEFAULT_NAME)->text(), "Methane");
    EXPECT_EQ(FindControlAs<QLabel>(page, CConfigLELSel5400::IDC_DEFAULT_LABEL)->text(), "Default LEL Gas:");
    const char* shown[][2] = {
        {"Natural Gas", "37"}, {"Methane", "99"}, {"Butane", "50"}, {"", "25"}, {"Propane", "53"}};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(page->List(row)->currentText(), QString::fromLatin1(shown[row][0])) << row;
        EXPECT_EQ(page->Edit(row)->text(), QString::fromLatin1(shown[row][1])) << row;
        // "Natural Gas" and the empty name are not among the 20 table names, so those two lists
        // carry one extra item, 21 in all.
        EXPECT_EQ(page->List(row)->count(), (row == 0 || row == 3) ? 21 : 20) << row;
    }
    EXPECT_TRUE(prompt.calls().empty());
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Container(), stored);
    // Twice over: the second visit shows the same.
    sheet.SetActivePage(page);
    EXPECT_EQ(page->List(0)->currentText(), "Natural Gas");
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Container(), stored);
}

TEST_F(LelPageTest, ChangedRowsAreWritten)
{
    Load({"Natural Gas", "Methane", "Hexane", "Propane", "Toluene"}, {0.37f, 1.0f, 0.43f, 0.53f, 0.4f});
    CConfigLELSel5400* page = Open();
    ASSERT_NE(page, nullptr);
    auto& user = doc.Q5400Blocks().user;

    // Row 3 picks butane: written when the page is left, its edit showing the table's 49 at once.
    auto* list = page->List(2);
    // The edit shows the table's 49 at once, but the block keeps "Hexane" until the page is left;
    // the factor stored is then 49/100.
    emit list->activated(list->findText("Butane"));
    EXPECT_EQ(page->Edit(2)->text(), "49");
    EXPECT_EQ(user.lelGasName[3], "Hexane");
    ASSERT_TRUE(Leave());
    EXPECT_EQ(user.lelGasName[3], "Butane");
    EXPECT_EQ(user.lelFactor[3], 0.49f);
    // Rows the user did not touch keep their stored factors, even where the table's value differs.
    EXPECT_EQ(user.lelGasName[1], "Natural Gas");
    EXPECT_EQ(user.lelFactor[1], 0.37f);
    EXPECT_EQ(user.lelGasName[4], "Propane");
    EXPECT_EQ(user.lelFactor[4], 0.53f);

    // Row 1 writes at once and the lists are filled again from the entries.
    sheet.SetActivePage(page);
    // Row 0 is written at once and the lists are refilled. Because "Natural Gas" is gone from the
    // entries, row 0 drops back to 20 items.
    list = page->List(0);
    emit list->activated(list->findText("Hydrogen"));
    EXPECT_EQ(user.lelGasName[1], "Hydrogen");
    EXPECT_EQ(user.lelFactor[1], 0.81f);
    EXPECT_EQ(page->List(0)->currentText(), "Hydrogen");
    EXPECT_EQ(page->List(0)->count(), 20);
    EXPECT_EQ(page->Edit(0)->text(), "81");
    EXPECT_TRUE(page->Edit(0)->isReadOnly());
    EXPECT_EQ(page->List(2)->currentText(), "Butane");
    // A row changed twice stores the last choice.
    ASSERT_TRUE(Leave());
    sheet.SetActivePage(page);
    // Two choices on one row before leaving: only the last one, Methane at 1.0, is stored.
    list = page->List(1);
    emit list->activated(list->findText("Ammonia"));
    emit list->activated(list->findText("Methane"));
    ASSERT_TRUE(Leave());
    EXPECT_EQ(user.lelGasName[2], "Methane");
    EXPECT_EQ(user.lelFactor[2], 1.0f);
}

TEST_F(LelPageTest, PellistorsOtherThan89DisableThePage)
{
    Load({"Methane", "Methane", "Methane", "Methane", "Methane"}, {1, 1, 1, 1, 1});
    auto& blocks = doc.Q5400Blocks();
    blocks.chConfig[0].sensorFlags[QR5400ChCfgBlock::kPellistor] = true;
    blocks.chConfig[0].sensorCode = 89;
    blocks.chConfig[1].sensorFlags[QR5400ChCfgBlock::kPellistor] = true;
    blocks.chConfig[1].sensorCode = 12;
    blocks.chConfig[2].sensorFlags[QR5400ChCfgBlock::kPellistor] = true;
    blocks.chConfig[2].sensorCode = 40;
    CConfigLELSel5400* page = Open();
    ASSERT_NE(page, nullptr);
    // Sensor codes 12 and 40 are pellistors other than 89, and there are two messages for them.
    // The check expects the first message to hold no link text.
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(
        "This version of software does not allow for the LEL selection for the pellistor contained!"));
    EXPECT_FALSE(prompt.calls()[0].text.contains("http"));
    EXPECT_FALSE(page->List(0)->isEnabled());
    EXPECT_FALSE(page->Edit(4)->isEnabled());
    EXPECT_EQ(page->List(0)->currentText(), "Methane");
    // The baseline is taken after the pellistor edits, since those edits already make the
    // container differ from `stored`; a disabled page must add nothing to it.
    const QByteArray before = Container();
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Container(), before);

    // Only sensor 89: no message.
    prompt.clear();
    // With every pellistor at code 89, a fresh `Open` rebuilds the page, shows no message and
    // leaves the lists enabled.
    blocks.chConfig[1].sensorCode = 89;
    blocks.chConfig[2].sensorCode = 89;
    page = Open();
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_TRUE(page->List(0)->isEnabled());
}

TEST_F(LelPageTest, PictureOfThePage)
{
    Load({"Natural Gas", "Methane", "Hexane", "Propane", "Toluene"}, {0.37f, 1.0f, 0.43f, 0.53f, 0.4f});
    // The channel texts are set after `Load` but before `Open`, so the page is built with them.
    // The picture is saved in the build directory.
    doc.Q5400Blocks().chConfig[0].channelText = QStringLiteral("LEL");
    doc.Q5400Blocks().chConfig[1].channelText = QStringLiteral("O2");
    doc.Q5400Blocks().chConfig[2].channelText = QStringLiteral("CO");
    CConfigLELSel5400* page = Open();
    ASSERT_NE(page, nullptr);
    sheet.resize(820, 560);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_lel_5400.png")));
}

TEST(LelEditCtrl, CaretKeptOutOfTheFirstSevenCharacters)
{
    using Range = std::pair<int, int>;
    // A selection starting inside the first seven characters collapses to (7, 7). One starting at
    // 7 or beyond is kept as it is.
    EXPECT_EQ(CLELEditCtrl::KeepOutOfPrefix(0, 3), Range(7, 7));
    EXPECT_EQ(CLELEditCtrl::KeepOutOfPrefix(6, 12), Range(7, 7));
    EXPECT_EQ(CLELEditCtrl::KeepOutOfPrefix(7, 12), Range(7, 12));

    CLELSelectionCombo combo;
    combo.SetEditable(true);
    CLELEditCtrl* edit = combo.EditCtrl();
    ASSERT_NE(edit, nullptr);
    edit->setText("Custom gas name");
    edit->setCursorPosition(2);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // Right from position 2 lands on 7, and a backspace at the boundary leaves the caret at 7.
    // From End, backspace deletes the last character as usual.
    QCoreApplication::sendEvent(edit, &right);
    EXPECT_EQ(edit->cursorPosition(), 7);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &backspace);
    EXPECT_EQ(edit->text(), "Custom  gas name");
    EXPECT_EQ(edit->cursorPosition(), 7);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &end);
    QCoreApplication::sendEvent(edit, &backspace);
    EXPECT_EQ(edit->text(), "Custom  gas nam");
    // Turning editing off removes the edit control, so `EditCtrl` returns null.
    combo.SetEditable(false);
    EXPECT_EQ(combo.EditCtrl(), nullptr);
}
