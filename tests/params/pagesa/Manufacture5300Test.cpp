// The 5300 manufacturing page: its texts as rules, the page in unit and file mode; and a 5300
// parameter file opened with no unit, edited on its pages, saved and opened again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "params/pages/ConfigGas5300.h"
#include "params/pages/ConfigMain5300.h"
#include "params/pages/ConfigManufacture5300.h"
#include "tests/params/pagesa/Unit5300.h"

using Page = CConfigManufacture5300;
using Pages5300::UnitFixture;

TEST(Manufacture5300Rules, Texts)
{
    // Each of the first array's eight bytes is written in decimal with no padding. The patch
    // digits after the fixed "49-" are the second array's bytes, also in decimal.
    EXPECT_EQ(Page::ConfigFileText(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8),
                                   QByteArray("\0\0\0\0\0\0\x01\x02", 8)),
              "12345678 (Patch: 49-00000012)");
    // 0x0c and 0xff give "12" and "255", so the file text has no fixed width.
    EXPECT_EQ(Page::ConfigFileText(QByteArray("\x0c\xff\0\0\0\0\0\x07", 8), QByteArray(8, '\0')),
              "12255000007 (Patch: 49-00000000)");
    // Firmware is in hundredths and always shows two decimals.
    EXPECT_EQ(Page::FirmwareText(123), "1.23");
    EXPECT_EQ(Page::FirmwareText(5), "0.05");
    EXPECT_EQ(Page::FirmwareText(65535), "655.35");
    // The year is 2000 plus the byte, so 9 is 2009 and 255 is 2255. A month outside 1 to 12 gives
    // an empty string.
    EXPECT_EQ(Page::DateOfManufacture(12, 9), "December 2009");
    EXPECT_EQ(Page::DateOfManufacture(1, 255), "January 2255");
    EXPECT_EQ(Page::DateOfManufacture(0, 9), "");
    EXPECT_EQ(Page::DateOfManufacture(13, 9), "");
    // The serial number is zero-padded to five digits.
    EXPECT_EQ(Page::SerialText(42), "00042");
    EXPECT_EQ(Page::SerialText(65535), "65535");
    struct Log
    {
        std::uint32_t words;
        std::uint8_t power;
        const char* text;
    };
    // Bytes are twice the words. The percentage is bytes × 100 / 2^power, rounded down: 32768 of
    // 65536 is 50%, and 8589934590 of 2^31 is 399%. A power of 32 or more gives an empty string.
    for (const Log l : {Log{16384, 16, "32768 bytes (50%)"}, Log{0, 0, "0 bytes (0%)"},
                        // Beyond 32-bit arithmetic: no negative or wrapped counts.
                        Log{0xFFFFFFFFu, 31, "8589934590 bytes (399%)"},
                        Log{1u << 30, 31, "2147483648 bytes (100%)"}, Log{1, 32, ""}, Log{1, 255, ""}})
        EXPECT_EQ(Page::LogUsedText(l.words, l.power), l.text) << l.words << " " << int(l.power);
}

namespace {

// Month 12 and year 9 are at bytes 1 and 2, serial 42 at byte 3, and memory power 16 at byte 9.
// The 32-bit word count 16384 is split over bytes 36 and 38. The file name bytes are at 713 and
// the patch bytes at 734.
ParamFixtures::RawImage ManufacturedUnit()
{
    ParamFixtures::RawImage image = Pages5300::UnitImage(123);
    image.u8(1, 12).u8(2, 9).u16(3, 42).u8(9, 16).u16(36, 16384).u16(38, 0);
    image.bytes(713, {1, 2, 3, 4, 5, 6, 7, 8}).bytes(734, {0, 0, 0, 0, 0, 0, 1, 2});
    return image;
}

} // namespace

TEST(Manufacture5300Page, UnitMode)
{
    UnitFixture f(ManufacturedUnit().image());
    auto* page = qobject_cast<Page*>(f.Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    // After a read from the unit, the manufacturing page is the one in front.
    EXPECT_EQ(f.Sheet()->GetActivePage(), page);
    EXPECT_EQ(page->ValueText(Page::IDC_UNIT_TYPE), "Quorel 5300");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE_LABEL), "Config File Name");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE), "12345678 (Patch: 49-00000012)");
    EXPECT_EQ(page->ValueText(Page::IDC_FIRMWARE), "1.23");
    EXPECT_EQ(page->ValueText(Page::IDC_DATE), "December 2009");
    EXPECT_EQ(page->ValueText(Page::IDC_SERIAL), "00042");
    EXPECT_EQ(page->ValueText(Page::IDC_LOG_USED), "32768 bytes (50%)");
    EXPECT_FALSE(page->IsControlShown(Page::IDC_MODEL));
    EXPECT_FALSE(page->IsControlShown(Page::IDC_MODEL_LABEL));
    f.Picture(page, "params_manufacture_5300.png");

    // A month outside 1..12 and a memory size past 31 read "Unknown" from a unit.
    ParamFixtures::RawImage odd = ManufacturedUnit();
    // For these values the rule functions return empty strings, and the page shows "Unknown"
    // instead.
    odd.u8(1, 13).u8(9, 40);
    UnitFixture g(odd.image());
    page = qobject_cast<Page*>(g.Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ValueText(Page::IDC_DATE), "Unknown");
    EXPECT_EQ(page->ValueText(Page::IDC_LOG_USED), "Unknown");
}

TEST(Manufacture5300Page, FileOpenedEditedSavedAndReopened)
{
    // With no UnitFixture, the name tables have to be loaded here.
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("shaft.cfg");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ManufacturedUnit().file());
    }
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    host.comms = &comms;
    CConfigDoc doc;
    CConfig view(&doc, &host);
    view.OnInitialUpdate();
    // Reading from a file, not from the unit, is what switches the page's file label and "--"
    // fields.
    view.SetReadFromUnit(false);
    // Each queued path answers the next file question, here the open dialog.
    prompt.queueFile(path);
    view.OnOpenConfigFile();
    // 4 matches the device type the image was built with.
    ASSERT_EQ(view.GetDeviceType(), 4);
    auto* page = qobject_cast<Page*>(view.Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ValueText(Page::IDC_FILE_LABEL), "Parameter File Name");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE), "shaft.cfg");
    EXPECT_EQ(page->ValueText(Page::IDC_UNIT_TYPE), "Quorel 5300");
    // A file carries no manufacturing data to show, so these fields read "--".
    for (int id : {Page::IDC_FIRMWARE, Page::IDC_DATE, Page::IDC_SERIAL, Page::IDC_LOG_USED})
        EXPECT_EQ(page->ValueText(id), "--") << id;

    // Visiting every page and saving keeps the file's bytes but for the pages' stated normalisations.
    for (int i = 0; i < view.Sheet()->GetPageCount(); ++i)
        ASSERT_TRUE(view.Sheet()->SetActivePage(i)) << i;
    // Edits: the interval on the main page, the CO channel's STEL level on its gas page.
    auto* main = qobject_cast<CConfigMain5300*>(view.Sheet()->MainPage());
    ASSERT_TRUE(view.Sheet()->SetActivePage(main));
    // Position 3 of the interval list stores 300, checked below.
    FindControlAs<QComboBox>(main, CConfigMain5300::IDC_INTERVAL)->setCurrentIndex(3);
    CConfigGas5300* co = qobject_cast<CConfigGas5300*>(view.Sheet()->GasPages().at(0));
    ASSERT_TRUE(view.Sheet()->SetActivePage(co));
    auto* stel = FindControlAs<QLineEdit>(co, CConfigGas5300::IDC_STEL);
    stel->selectAll();
    stel->insert(QStringLiteral("40"));
    const QString saved = QDir(dir.path()).filePath("edited.cfg");
    prompt.queueFile(saved);
    view.OnSaveConfigFile();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The saved file is a two-byte header followed by the 4096-byte image.
    ASSERT_EQ(bytes.size(), 2 + 4096);
    const QByteArray image = bytes.mid(2);
    EXPECT_EQ(std::uint8_t(image[68]) | (std::uint8_t(image[69]) << 8), 300);
    // The low byte of channel 1's STEL field holds the 40 typed on the CO page.
    EXPECT_EQ(std::uint8_t(image[Pages5300::Block(1, 9)]), 40);
    // Every byte outside the written fields is the file's own.
    const QByteArray original = ManufacturedUnit().image();
    for (int i = 0; i < 4096; ++i) {
        // The main page's bytes are 64 to 70 and 135 to 137. In the blocks of channels 1 to 3,
        // fields 0, 9 and 16 are also treated as page fields.
        const bool pageField = (i >= 64 && i <= 70) || i == 135 || i == 136 || i == 137 ||
                               (i >= 256 + 64 && i < 256 + 64 * 4 &&
                                ((i - 256) % 64 == 0 || (i - 256) % 64 == 9 || (i - 256) % 64 == 16));
        if (!pageField) {
            EXPECT_EQ(image[i], original[i]) << i;
        }
    }

    // The saved file opens again with the edits.
    prompt.queueFile(saved);
    // Reopening must reproduce the saved image byte for byte.
    view.OnOpenConfigFile();
    EXPECT_EQ(doc.GetImage(), image);
    // The file questions are one open, one save and a second open, so there are at least three.
    EXPECT_TRUE(prompt.calls().size() >= 3u); // the file questions
    // Only open and save dialogs are shown during the test.
    for (const auto& c : prompt.calls())
        EXPECT_TRUE(c.kind == "openFile" || c.kind == "saveFile") << c.text.toStdString();
}
