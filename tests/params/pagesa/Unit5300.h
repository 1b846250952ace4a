#pragma once
// A 5300 read into the parameter editor for the page tests: the view over a recording comms object,
// a scripted prompt, and a unit image with three gas channels:
//   1 "CO"  sensor 1 (high alarms, STEL/TWA), 0 decimals, range 500
//   2 "O2"  sensor 7 (high and low alarms, peak low), 1 decimal, range 25.0
//   3 "CO2" sensor 84 (dual range, gas code 8), 2 decimals, range 5.00
// Channels 4 to 6 have no name and no page. Every field the pages show holds a value they keep.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

namespace Pages5300 {

inline int Block(int channel, int field)
{
    return 256 + 64 * channel + field;
}

inline ParamFixtures::RawImage UnitImage(std::uint16_t firmware = 49)
{
    ParamFixtures::RawImage raw(4);
    raw.u16(14, firmware);
    raw.q5300Channel(0, 0, 0, 1, 0, 500);
    raw.q5300Channel(1, 1, 3, 0, 0, 500).q5300Dates(1, {15, 6, 24}, {1, 2, 23}, {31, 12, 25});
    raw.q5300Channel(2, 7, 1, 1, 1, 250).q5300Dates(2, {31, 2, 24}, {1, 2, 23}, {1, 1, 20});
    raw.q5300Channel(3, 84, 8, 2, 0, 500);
    raw.q5300Label(1, 'C', 'O', 0).q5300Label(2, 'O', '2', 0).q5300Label(3, 'C', 'O', '2');
    for (int ch = 4; ch < 7; ++ch)
        raw.q5300Channel(ch, 0, 0, 0, 0, 0).q5300Label(ch, '?', '?', '?');
    // Channel 1: logging on, instantaneous; high 50 / 100, STEL 35, TWA 20, STEL period 30.
    raw.u8(Block(1, 0), 0x80)
        .u16(Block(1, 1), 50)
        .u16(Block(1, 3), 100)
        .u16(Block(1, 5), 0)
        .u16(Block(1, 7), 0);
    raw.u16(Block(1, 9), 35).u16(Block(1, 11), 20).u8(Block(1, 15), 30).u8(Block(1, 16), 0);
    // Channel 2: logging off, average; high 23.5 non-latching only, low 19.5 latching only.
    raw.u8(Block(2, 0), 0x01)
        .u16(Block(2, 1), 235)
        .u16(Block(2, 3), 0)
        .u16(Block(2, 5), 0)
        .u16(Block(2, 7), 195);
    raw.u16(Block(2, 9), 0).u16(Block(2, 11), 0).u8(Block(2, 15), 15).u8(Block(2, 16), 1 << 2);
    // Channel 3: logging on, peak high (code 2 from firmware 49); high 4.00 latching only, STEL 3.00,
    // TWA 2.00, period 60; calibration level 2.50, second value 4.80.
    raw.u8(Block(3, 0), 0x82)
        .u16(Block(3, 1), 0)
        .u16(Block(3, 3), 400)
        .u16(Block(3, 5), 0)
        .u16(Block(3, 7), 0);
    raw.u16(Block(3, 9), 300).u16(Block(3, 11), 200).u8(Block(3, 15), 60).u8(Block(3, 16), 0);
    raw.u16(Block(3, 13), 250).u16(Block(3, 28), 480);
    // Calibration levels of channels 1 and 2: 250 and 20.0.
    raw.u16(Block(1, 13), 250).u16(Block(2, 13), 200);
    // Main page fields.
    raw.u8(64, 0x2B).u8(66, 0xFD).u8(67, 40).u16(68, 1800).u8(70, 0xFD).u8(135, 30).u16(136, 720);
    raw.u8(256, 0x7F).u8(272, (6 << 2) | 0xC1);
    raw.text(71, QStringLiteral("North shaft"), 64).text(144, QString(), 112);
    return raw;
}

// The editor with `image` read from a connected 5300.
struct UnitFixture
{
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    CConfigDoc doc;
    CConfig view{&doc, &host};

    // `tables`: the folder of the name tables (strings.txt, translation.txt) the unit is read with.
    explicit UnitFixture(const QByteArray& image, int serviceFeatures = 0,
                         const QString& tables = QStringLiteral(TRELVIX_SOURCE_DIR "/res"))
    {
        LoadNameTables(tables);
        host.comms = &comms;
        host.serviceFeatures = serviceFeatures;
        view.OnInitialUpdate();
        comms.Connect(4);
        view.SetReadFromUnit(true);
        view.StartRetrieve();
        comms.Finish(image);
    }
    CConfigSheet* Sheet() const { return view.Sheet(); }
    std::uint8_t Byte(int offset) const { return doc.GetImageByte(offset); }
    int U16(int offset) const { return Byte(offset) | (Byte(offset + 1) << 8); }
    // Brings `page` to the front as a click on its tab would (the page in front is left first).
    bool Activate(CPropertyPage* page)
    {
        return Sheet()->SetActivePage(page) && Sheet()->GetActivePage() == page;
    }
    void Type(QWidget* page, int id, const QString& text)
    {
        auto* e = FindControlAs<QLineEdit>(page, id);
        e->selectAll();
        e->insert(text);
    }
    QString Text(QWidget* page, int id) const
    {
        if (auto* l = FindControlAs<QLabel>(page, id))
            return l->text();
        return FindControlAs<QLineEdit>(page, id)->text();
    }
    // A picture of the editor with `page` in front, for review.
    void Picture(CPropertyPage* page, const char* name)
    {
        view.resize(960, 680);
        Sheet()->SetActivePage(page);
        view.show();
        QCoreApplication::processEvents();
        view.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/") + QString::fromLatin1(name));
    }
};

} // namespace Pages5300
