// The service page offscreen: connection messages give the buttons, the status text and its colour;
// the mode follows the chosen file; the sensor dates follow the manufacturing date; the profile keeps
// the page's settings; the Modbus dialog's columns and register transfers against the simulated 5300.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include "comms/serial/QuorelComms.h"
#include "comms/serial/SerialPortOpener.h"
#include "controls/ColorStatic.h"
#include "platform/Profile.h"
#include "service/ModbusDlg.h"
#include "service/production/SerialNumberSel.h"
#include "tests/service/ServiceTestKit.h"
#include "tests/sim/PtyComPortMap.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimQuorelLogger.h"
#include "tests/sim/TickUntil.h"

namespace {

const std::vector<int> kConnectedButtons{
    CServicePage::IDC_INSTRUMENT_PARAMETERS, CServicePage::IDC_CLEAR_LOG,
    CServicePage::IDC_SET_DATE_TIME,         CServicePage::IDC_MAIN,
    CServicePage::IDC_GET_TOTAL_LOG,         CServicePage::IDC_GET_TOTAL_CONFIG};

void Shot(QWidget* w, const char* name)
{
    const QByteArray folder = qgetenv("TRELVIX_SHOTS");
    if (folder.isEmpty())
        return;
    w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) +
                   QStringLiteral(".png"));
}

} // namespace

using ServicePage = ServicePageFixture;

TEST_F(ServicePage, ConnectionMessagesSetButtonsStatusAndColour)
{
    // At creation only the unit's commands wait for a connection.
    for (int id : {CServicePage::IDC_INSTRUMENT_PARAMETERS, CServicePage::IDC_CLEAR_LOG,
                   CServicePage::IDC_SET_DATE_TIME, CServicePage::IDC_MAIN})
        EXPECT_FALSE(page->Button(id)->isEnabled()) << id;
    for (int id : {CServicePage::IDC_GET_TOTAL_LOG, CServicePage::IDC_GET_TOTAL_CONFIG, CServicePage::IDC_DO_MODBUS})
        EXPECT_TRUE(page->Button(id)->isEnabled()) << id;
    Connect();
    const QString plain = comms->StatusText()->text() + QStringLiteral(" 5300");
    EXPECT_TRUE(page->StatusLine()->text().startsWith(
        plain + QStringLiteral(" - Firmware Version:2.74 Build Date: ")))
        << page->StatusLine()->text().toStdString();
    EXPECT_EQ(page->StatusLine()->TextColor(), QColor(0, 127, 0));
    for (int id : kConnectedButtons)
        EXPECT_TRUE(page->Button(id)->isEnabled()) << id;
    EXPECT_TRUE(page->ModbusDialog()->ModbusButton()->isEnabled());
    page->resize(1100, 760);
    Shot(page.get(), "service_page_connected");

    comms->Disconnect();
    Deliver();
    // The listening text names the units listened for; no unit's name follows it.
    EXPECT_EQ(page->StatusLine()->text(), QStringLiteral("Listening for Quorel 5300"));
    EXPECT_EQ(page->StatusLine()->TextColor(), QColor(0, 0, 127));
    for (int id : kConnectedButtons)
        EXPECT_FALSE(page->Button(id)->isEnabled()) << id;
    EXPECT_FALSE(page->ModbusDialog()->ModbusButton()->isEnabled());

    comms->EnableComms(false);
    Deliver();
    EXPECT_EQ(page->StatusLine()->TextColor(), QColor(255, 0, 0));
    EXPECT_EQ(page->StatusLine()->text(), QStringLiteral("Communications Inactive 5300"));
}

// The connected status names the unit, its firmware and build date: on a page too narrow for it on
// one line (a 1366 x 768 screen at large text) it is shown whole on more lines, not cut at the right;
// on a page with the room it keeps to one line.
TEST_F(ServicePage, ALongStatusIsShownWholeOnANarrowPage)
{
    Connect();
    page->show();
    CColorStatic* status = page->StatusLine();
    const QString text = status->text();
    ASSERT_TRUE(text.contains(QStringLiteral("Build Date: "))) << text.toStdString();
    // As narrow as the page's other controls let it be, without scrolling sideways.
    page->resize(page->widget()->minimumSizeHint().width() + 40, 700);
    QCoreApplication::processEvents();
    const QFontMetrics metrics(status->font());
    const QRect room = status->contentsRect();
    ASSERT_GT(metrics.horizontalAdvance(text), room.width()) << "the text is longer than one line";
    const QRect needed = metrics.boundingRect(room, int(Qt::TextWordWrap | status->alignment()), text);
    EXPECT_LE(needed.width(), room.width()) << text.toStdString();
    EXPECT_LE(needed.height(), room.height()) << text.toStdString();
    EXPECT_LE(status->mapTo(page.get(), QPoint(status->width(), 0)).x(), page->viewport()->width());
    // Where the page has the room, the status stays on one line.
    page->resize(page->widget()->minimumSizeHint().width() + metrics.horizontalAdvance(text), 700);
    QCoreApplication::processEvents();
    EXPECT_GE(status->contentsRect().width(), metrics.horizontalAdvance(text));
    EXPECT_LT(status->height(), 2 * metrics.height())
        << status->width() << " hfw " << status->heightForWidth(status->width()) << " hint "
        << status->sizeHint().height() << " min " << status->minimumSizeHint().height();
}

TEST_F(ServicePage, ModeFollowsTheStoredAndChosenPath)
{
    struct Case
    {
        const char* path;
        bool patch;
        const char* button;
    };
    const Case cases[] = {
        {"/share/fix.csv", true, "Do Patch"},
        {"/share/fix.CSV", false, "Start Instrument Configuration"},
        {"/share/new.bin", false, "Start Instrument Configuration"},
        {"No File Currently Selected", false, "Start Instrument Configuration"},
    };
    for (const Case& c : cases) {
        Profile::WriteString(QStringLiteral("Production"), QStringLiteral("Production Config File"),
                             QString::fromLatin1(c.path));
        CServicePage restored(&serviceHost);
        restored.OnInitialUpdate();
        EXPECT_EQ(restored.IsPatchMode(), c.patch) << c.path;
        EXPECT_EQ(restored.Button(CServicePage::IDC_MAIN)->text(), QString::fromLatin1(c.button)) << c.path;
        EXPECT_EQ(restored.ManufacturingDate()->isEnabled(), !c.patch) << c.path;
        EXPECT_EQ(restored.InstrumentTime()->isEnabled(), !c.patch) << c.path;
        if (c.patch) {
            restored.resize(1100, 760);
            Shot(&restored, "service_page_patch_mode");
        }
    }
    // The chooser starts in the share's configuration folder; Cancel changes nothing.
    page->SetConfigFilePath(QStringLiteral("/a/b.bin"));
    page->OnSelectFile();
    EXPECT_EQ(serviceHost.chooserStart, ConfigFolder());
    EXPECT_EQ(page->ConfigFilePath(), QStringLiteral("/a/b.bin"));
    serviceHost.chosenFile = QStringLiteral("/a/p.csv");
    page->OnSelectFile();
    EXPECT_TRUE(page->IsPatchMode());
}

TEST_F(ServicePage, SensorDatesFollowTheManufacturingDateWhenAsked)
{
    page->AutoSensorDatesBox()->setChecked(false);
    const QDate before = page->SensorDate(0)->date();
    page->ManufacturingDate()->setDate(QDate(2022, 5, 6));
    EXPECT_EQ(page->SensorDate(0)->date(), before);
    page->AutoSensorDatesBox()->click(); // ticking copies at once
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(page->SensorDate(k)->date(), QDate(2022, 5, 6)) << k;
    page->ManufacturingDate()->setDate(QDate(2021, 1, 2));
    EXPECT_EQ(page->SensorDate(5)->date(), QDate(2021, 1, 2));
}

TEST_F(ServicePage, SettingsAreStoredWhenThePageGoes)
{
    page->SetConfigFilePath(QStringLiteral("/x/last.bin"));
    page->UpdatePcTimeBox()->setChecked(false);
    page->AutoSensorDatesBox()->setChecked(true);
    page.reset();
    EXPECT_EQ(Profile::GetString(QStringLiteral("Production"), QStringLiteral("Production Config File")),
              QStringLiteral("/x/last.bin"));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Production"), QStringLiteral("Update Current PC Time"), 1), 0);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Production"),
                              QStringLiteral("Set Sensor Date to Manufacture Date"), 0),
              1);
}

TEST_F(ServicePage, CommandButtonsReachTheShell)
{
    Connect();
    page->Button(CServicePage::IDC_INSTRUMENT_PARAMETERS)->click();
    page->Button(CServicePage::IDC_SET_DATE_TIME)->click();
    EXPECT_EQ(serviceHost.configPageFlag, 1);
    EXPECT_EQ(serviceHost.setTimeRuns, 1);
    // The 5300 keeps its log where its link cannot reach it: Get Total Log and Clear Log say so at
    // once (no question first) and send the unit nothing.
    const std::size_t requests = server.Requests().size();
    page->Button(CServicePage::IDC_GET_TOTAL_LOG)->click();
    page->OnClearLog();
    EXPECT_EQ(serviceHost.downloadFlag, -1);
    EXPECT_TRUE(serviceHost.operations.empty());
    const QString outOfReach = QStringLiteral("The 5300 keeps its log and clock where this link cannot reach "
                                              "them. Nothing was sent to the instrument.");
    EXPECT_EQ(PromptTexts(), (QStringList{outOfReach, outOfReach}));
    EXPECT_EQ(server.Requests().size(), requests);
    // File Open and the first recent file are swallowed while the page is active.
    EXPECT_TRUE(page->OnCommand(57601));
    EXPECT_TRUE(page->OnCommand(57616));
    EXPECT_FALSE(page->OnCommand(32820));
}

TEST_F(ServicePage, ModbusDialogTransfersItsColumns)
{
    CModbusDlg* dlg = page->ModbusDialog();
    // Not connected: the button is off; pressed anyway, it says why.
    dlg->OnModbus();
    EXPECT_EQ(PromptTexts(), QStringList{QStringLiteral("Quorel 5300 unit not connected")});
    EXPECT_EQ(dlg->ColumnCheck(0)->text(), QStringLiteral("32"));
    EXPECT_EQ(dlg->ColumnCheck(3)->text(), QStringLiteral("base +3"));

    Connect();
    prompt.clear();
    dlg->BaseEdit()->setText(QStringLiteral("100"));
    dlg->ColumnCheck(2)->click(); // switches on columns 1 and 2
    EXPECT_EQ(dlg->ColumnCount(), 3);
    EXPECT_EQ(dlg->ColumnCheck(1)->text(), QStringLiteral("101"));
    EXPECT_FALSE(dlg->DataEdit(3)->isEnabled());
    dlg->WriteRadio()->setChecked(true);
    dlg->DataEdit(0)->setText(QStringLiteral("300"));
    dlg->DataEdit(1)->setText(QStringLiteral("7"));
    dlg->DataEdit(2)->setText(QStringLiteral("255"));
    page->OnDoModbus();
    dlg->ModbusButton()->click();
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(server.Register(100), 44); // 300's low byte
    EXPECT_EQ(server.Register(101), 7);
    EXPECT_EQ(server.Register(102), 255);
    EXPECT_EQ(dlg->ResultEdit(0)->text(), QStringLiteral("44"));
    EXPECT_EQ(dlg->ResultEdit(2)->text(), QStringLiteral("255"));
    Shot(dlg, "modbus_dialog");

    // A read that fails part-way says so and keeps what was read.
    server.SetFaultRule([](const SimModbusServer::Request& r) {
        return r.address == 101 ? SimModbusServer::Fault::Exception : SimModbusServer::Fault::None;
    });
    dlg->ReadRadio()->setChecked(true);
    server.SetRegister(100, 5);
    dlg->ModbusButton()->click();
    EXPECT_EQ(PromptTexts(), QStringList{QStringLiteral("Modbus Unsuccessful!")});
    EXPECT_EQ(dlg->ResultEdit(0)->text(), QStringLiteral("5"));

    // A reply frame handed to the dialog is checked on "Comms Finished".
    prompt.clear();
    server.SetFaultRule({});
    *dlg->ReplyFrame() = QByteArray(7, '\0');
    SendRegisteredMessage(dlg, msg::CommsFinished, 0, 0);
    *dlg->ReplyFrame() = QByteArray("\0\0\0\0\0\x05\0\x03\x02\0\x09", 11);
    SendRegisteredMessage(dlg, msg::CommsFinished, 0, 0);
    SendRegisteredMessage(dlg, msg::CommsFailed, 0, 0);
    EXPECT_EQ(PromptTexts(), (QStringList{QStringLiteral("Modbus Error - result pakcet too small"),
                                          QStringLiteral("MODBUS FAILED")}));
    EXPECT_EQ(dlg->ResultEdit(0)->text(), QStringLiteral("9"));
}

// After a transfer that fails, no result shows a value that was not read by it: a technician would
// take it for the unit's current one. Each case starts from results 1, 2 and 3 of a good read.
TEST_F(ServicePage, AFailedTransferLeavesNoOlderResultShown)
{
    CModbusDlg* dlg = page->ModbusDialog();
    Connect();
    dlg->BaseEdit()->setText(QStringLiteral("100"));
    dlg->ColumnCheck(2)->click();
    page->OnDoModbus();
    const struct
    {
        const char* name;
        bool write;
        int failing; // the register whose request the unit refuses
        SimModbusServer::Fault fault;
        QStringList results; // columns 0 to 2 afterwards
        const char* message;
    } cases[] = {
        {"read, third refused", false, 102, SimModbusServer::Fault::Exception, {"51", "52", ""},
         "Modbus Unsuccessful!"},
        {"read, second refused", false, 101, SimModbusServer::Fault::Exception, {"51", "", ""},
         "Modbus Unsuccessful!"},
        {"read, first refused", false, 100, SimModbusServer::Fault::Exception, {"", "", ""},
         "Modbus Unsuccessful!"},
        {"write, second refused", true, 101, SimModbusServer::Fault::Exception, {"", "", ""},
         "Modbus Unsuccessful"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFaultRule({});
        for (int k = 0; k < 3; ++k)
            server.SetRegister(100 + k, 1 + k);
        dlg->ReadRadio()->setChecked(true);
        dlg->ModbusButton()->click();
        ASSERT_EQ(dlg->ResultEdit(2)->text(), QStringLiteral("3"));
        for (int k = 0; k < 3; ++k) {
            server.SetRegister(100 + k, 51 + k);
            dlg->DataEdit(k)->setText(QString::number(51 + k));
        }
        const int failing = c.failing;
        const SimModbusServer::Fault fault = c.fault;
        server.SetFaultRule([failing, fault](const SimModbusServer::Request& r) {
            return r.address == failing ? fault : SimModbusServer::Fault::None;
        });
        (c.write ? dlg->WriteRadio() : dlg->ReadRadio())->setChecked(true);
        prompt.clear();
        dlg->ModbusButton()->click();
        EXPECT_EQ(PromptTexts(), QStringList{QString::fromLatin1(c.message)});
        QStringList shown;
        for (int k = 0; k < 3; ++k)
            shown << dlg->ResultEdit(k)->text();
        EXPECT_EQ(shown, c.results);
    }
    server.SetFaultRule({});
    Shot(dlg, "modbus_failed_read");
}

// A unit that is not a 5300 has no registers: the register tools refuse it with the not-connected
// text, and nothing reaches the unit; a Type B logger on a pseudo-terminal stands for it.
TEST_F(ServicePage, RegisterToolsRefuseAUnitThatIsNotA5300)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsOpen());
    PtyComPortMap map;
    map.path = pty.slavePath();
    QSerialPortOpener opener(map);
    SimQuorelLogger logger(SimQuorelLogger::Family::TypeBCD);
    QByteArray memory(65536, '\0');
    memory[0] = char(128); // model code: Type B
    memory[4] = 2;         // unit number 0x0102
    memory[5] = 1;
    memory[300] = 12;
    logger.SetMemory(memory);
    SimInstrument sim(pty.masterFd());
    sim.SetResponder(logger.Responder());
    sim.Start();
    CQuorelComms serial;
    serial.SetPortOpener(&opener);
    serial.SetHost(&host);
    serial.SetAutoConnect(true);
    serial.OpenPort(3);
    serial.EnableComms(true);
    ASSERT_TRUE(TickUntil(
        serial, [&] { return serial.GetMode() == comms::COMMSMODE_CONNECTED; }, 30));
    ASSERT_EQ(serial.GetDeviceType(), comms::DEVICE_TYPE_B);
    serviceHost.comms = &serial;
    const qsizetype identified = logger.Commands().size();

    int value = 77;
    EXPECT_FALSE(serial.WriteRegister(31, 1)); // once answered as done without a byte sent
    EXPECT_FALSE(serial.ReadRegister(0, value));
    EXPECT_EQ(value, 77);

    CModbusDlg* dlg = page->ModbusDialog();
    dlg->ResultEdit(0)->setText(QStringLiteral("-"));
    dlg->OnModbus();
    page->OnStartInstrumentConfiguration(); // configuration mode
    page->SetPatchMode(true);
    page->OnStartInstrumentConfiguration(); // "Do Patch"
    const QString refused = QStringLiteral("Quorel 5300 unit not connected");
    EXPECT_EQ(PromptTexts(), (QStringList{refused, refused, refused}));
    EXPECT_EQ(dlg->ResultEdit(0)->text(), QStringLiteral("-"));         // no zeros as if read from the unit
    EXPECT_EQ(serial.RateText()->text(), QStringLiteral("0% 1000cps")); // the patch progress never moved
    EXPECT_EQ(logger.Commands().size(), identified);
    serviceHost.comms = nullptr;
    sim.Stop();
}

TEST(SerialNumberSelDialog, TakesWholeNumbersOnly)
{
    SerialNumberSel dlg;
    EXPECT_EQ(dlg.Number(), 5555);
    dlg.Edit()->setText(QStringLiteral("8000"));
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.Number(), 8000);
    dlg.Edit()->setText(QString());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.Edit()->setText(QStringLiteral("5555"));
    dlg.resize(dlg.sizeHint());
    Shot(&dlg, "serial_number_dialog");
}

// The Modbus dialog is a window over the main window: when one of its own boxes ("Modbus
// Unsuccessful!") closes and the main window takes the focus back, the dialog stays in front of it
// rather than going behind it.
TEST_F(ServicePage, TheModbusDialogStandsOverTheMainWindow)
{
    QMainWindow frame;
    frame.setCentralWidget(page.get());
    frame.show();
    page->OnDoModbus();
    CModbusDlg* dlg = page->ModbusDialog();
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->isWindow());
    ASSERT_NE(dlg->windowHandle(), nullptr);
    EXPECT_EQ(dlg->windowHandle()->transientParent(), frame.windowHandle());
    dlg->hide();
    frame.takeCentralWidget();
    page->setParent(nullptr); // the fixture owns the page
}
