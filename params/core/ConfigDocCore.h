#pragma once
// The parameters of one instrument as the parameter editor holds them: the logic of the editor's
// document (CConfigDoc adds the document framework and the user's messages).
//
// Two shapes, chosen by the device type:
//   1 Type A (84-byte raw image), 2 Type B and D, 3 Type C, 4 the 5300 (4096-byte raw images): a
//     working raw image, the copy made at the last load, and per-channel tables derived from it;
//   6 the 5400 (container version 139), 7 the K7, Tlm and NX units (container version 140): parameter
//     block objects filled from a named-block container and built back into one.
// The working image takes the loaded bytes in both shapes (the container bytes for types 6 and 7).
//
// Raw image fields the document itself reads (byte offsets, multi-byte fields little-endian):
//   Type A     0 sensor index of channel 0, 10 its decimals, 20..83 user text (UTF-8)
//   Types 2/3  0 model code (133 = Type D), 2 parameter file number, 42..105 user text (UTF-8),
//              200 + 100 x ch the 64-byte channel block: +0 sensor index, +1 bits 7..3 gas code,
//              +2 bits 7..6 decimals (byte 302 bits 5..2: the Type C LEL/CH4 code)
//   5300       71..134 and 144..255 user text (one text in two parts), 256 + 64 x ch channel block,
//              768 + 32 x ch sensor record (+0 sensor index, +1 gas code, +9 date B, +12 date A,
//              +21 date C: day, month, year - 2000), 992 + 32 x ch channel record (+12 range value,
//              +19 bits 7..6 decimals and bits 5..2 unit code, +22..24 the gas label codes)
// Every read of an offset outside the image gives 0; writes outside the type's writable range do
// nothing.
//
// Outside input: LoadImage checks the bytes before anything changes; a refused load leaves the whole
// document as it was. Secrets: the Tlm COMMU block carries the unit's FTP, SIM and SMTP passwords;
// nothing here logs a block image or a text field.
//
// Thread rule: user-interface thread only. The unit kind source is read at each load and build.

#include <array>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

#include "data/core/FileMan.h"
#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/QR5400ChCalBlock.h"
#include "data/params/QR5400ChCfgBlock.h"
#include "data/params/QR5400ErrorBlock.h"
#include "data/params/QR5400HWCfgBlock.h"
#include "data/params/QR5400OpInfoBlock.h"
#include "data/params/QR5400SourceLinkBlock.h"
#include "data/params/QR5400UnitIDBlock.h"
#include "data/params/QR5400UserChSettingsBlock.h"
#include "data/params/QR5400UserSettingsBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "params/core/UserParamFile.h"
#include "platform/OleDateTime.h"

namespace ConfigDevice {
inline constexpr int TypeA = 1;
inline constexpr int TypeB = 2; // and Type D (model code 133)
inline constexpr int TypeC = 3;
inline constexpr int Q5300 = 4;
inline constexpr int Q5400 = 6;
inline constexpr int Corvelle = 7; // K7, Tlm and NX
inline constexpr std::uint8_t kQ5400ContainerVersion = 139;
inline constexpr std::uint8_t kCorvelleContainerVersion = 140;
} // namespace ConfigDevice

// The outcome of ConfigDocCore::LoadImage.
enum class ImageLoad
{
    Loaded,
    TooShort,    // shorter than the family's image: nothing changed
    NotContainer // a 5400 or Corvelle load of bytes that are no container: nothing changed
};

// The outcome of ConfigDocCore::LoadUserParamFile.
enum class ParamFileLoad
{
    Loaded,
    TooShort,  // nothing changed but the last-file-recognised flag (clear)
    UnknownTag // nothing changed but the last-file-recognised flag (clear)
};

// What a Corvelle container is built for.
enum class CorvelleTarget
{
    File, // carries COMMU when one was loaded or the unit is a Tlm or NX unit
    Unit  // carries COMMU only when the connected unit is a Tlm or NX unit
};

// True when the unit kind names a Tlm or NX unit: on infrared the kind name "Tlm" or "NX", on
// Bluetooth the device name "QR Tlm" or "QR NX", ignoring case.
bool IsTlmOrNxKind(const QString& infraredKindName, const QString& bluetoothKindName, bool overInfrared);

// The label text of a 5300 gas-label code: 127 "PPM", 128 and 135 "%", 129 "STEL", 130 "TWA",
// 131 "DEG C", 132 "DEG F", 133 "2", 134 "4", 136 "^", 137 "v"; any other code its own character
// (code 0 gives an empty text).
QString UnitCodeToText(std::uint8_t code);

class ConfigDocCore
{
public:
    static constexpr int kChannels = 12;      // per-channel tables
    static constexpr int kRecordChannels = 7; // channels 0..6 with 5300 records, ranges and dates
    static constexpr int kSlots = 6;          // 5400 CH_CONFIG, CH_CAL and CH_USER slots
    static constexpr int kExUserSize = 448;   // the "EX_USER" block
    static constexpr std::uint8_t kNoSensor = 255;

    ConfigDocCore();
    virtual ~ConfigDocCore();

    ConfigDocCore(const ConfigDocCore&) = delete;
    ConfigDocCore& operator=(const ConfigDocCore&) = delete;

    // Where the document learns whether the connected unit is a Tlm or NX unit (the shell passes
    // the comms layer's link names); unset: never.
    void SetTlmOrNxSource(std::function<bool()> source) { m_isTlmOrNx = std::move(source); }
    bool IsTlmOrNxUnit() const { return m_isTlmOrNx && m_isTlmOrNx(); }

    int GetInstrumentType() const { return m_type; }
    // Accepts 1..7 only; other values are ignored.
    void SetInstrumentType(int type);
    bool IsFromInstrument() const { return m_fromInstrument; }
    bool WasLastFileRecognised() const { return m_lastFileRecognised; }
    std::uint8_t IsManufactureInfoCurrent() const { return m_manufactureCurrent; }
    void SetManufactureInfoCurrent(std::uint8_t current) { m_manufactureCurrent = current; }

    // Loads the bytes of the current device type (see ImageLoad). On success the from-instrument
    // flag is the opposite of `fromFile`, the working image takes the bytes and LoadedImage a copy.
    ImageLoad LoadImage(const QByteArray& bytes, bool fromFile);

    // The user parameter file (types 1..4). Loading reads the whole file's bytes and checks them
    // before the device type or the image change.
    ParamFileLoad LoadUserParamFile(const QByteArray& file);
    // The file bytes for the current type; false (nothing written) for types 6 and 7.
    bool StoreUserParamFile(QByteArray& out) const;

    // Raw image.
    const QByteArray& GetImage() const { return m_image; }
    const QByteArray& GetLoadedImage() const { return m_loadedImage; }
    std::uint8_t GetImageByte(qsizetype offset) const;
    void SetImageByte(qsizetype offset, std::uint8_t value);
    // True when SetImageByte writes at `offset` for `type` and an image of `imageSize` bytes.
    static bool IsWritableOffset(int type, qsizetype imageSize, qsizetype offset);
    QByteArray GetChannelText(int channel) const;
    void SetChannelTextByte(int channel, int index, std::uint8_t value);
    QString GetUserText() const;
    void SetUserText(const QString& text);
    // The bytes sent to a serial unit: Type A the 79 bytes from 5, the 5300 the 640 bytes from 64,
    // other types the whole image (a copy; bytes past the image end read 0).
    void GetWritableImage(QByteArray& out) const;
    void RevertToLoadedImage() { m_image = m_loadedImage; }

    // Per-channel tables of the last raw load (channel 0..11; outside that: no sensor).
    std::uint8_t GetChannelSensorCode(int channel) const;
    std::uint8_t GetChannelDecimals(int channel) const;
    std::uint8_t GetChannelGasCode(int channel) const;
    std::uint8_t GetChannelUnitCode(int channel) const;
    float GetChannelPower10(int channel) const;
    float GetChannelScaledValue(int channel) const;
    QString GetChannelSensorName(int channel) const;
    QString GetChannelGasListText(int channel) const;
    std::uint16_t GetChannelSensorFlags(int channel) const;
    QString GetChannelGasName(int channel) const;
    OleDateTime GetChannelDateA(int channel) const { return ChannelDate(m_dateA, channel); }
    OleDateTime GetChannelDateB(int channel) const { return ChannelDate(m_dateB, channel); }
    OleDateTime GetChannelDateC(int channel) const { return ChannelDate(m_dateC, channel); }
    std::uint32_t GetChannelRangeValue(int channel) const;

    // Whether a raw file image may be loaded for the unit whose parameters are loaded now.
    bool IsImageCompatible(const QByteArray& fileImage) const;

    // The 5400 container of the block objects the last load brought: filled slots only, unknown blocks
    // kept.
    void BuildQR5400Container(QByteArray& out);
    // The Corvelle container of the blocks the last load brought; returns whether it carries the COMMU
    // block (and with it passwords).
    bool BuildCorvelleContainer(QByteArray& out, CorvelleTarget target = CorvelleTarget::Unit);

    // 5400 block objects. Every load of a shape starts from a clean set of its blocks; slots at or past
    // their count, and blocks whose Present flag is clear, hold nothing loaded and are not built back.
    struct QR5400Set
    {
        QR5400UnitIDBlock unitId;
        QR5400HWCfgBlock hwConfig;
        QR5400OpInfoBlock opInfo;
        QR5400UserSettingsBlock user;
        std::array<QR5400ChCfgBlock, kSlots> chConfig;
        std::array<QR5400ChCalBlock, kSlots> chCal;
        std::array<QR5400UserChSettingsBlock, kSlots> chUser;
        QR5400SourceLinkBlock link;
        QR5400ErrorBlock error;
        int chConfigCount = 0;
        int chCalCount = 0;
        int chUserCount = 0;
        // The blocks the last load brought (and read); only these are built back.
        struct Present
        {
            bool unitId = false, hwConfig = false, opInfo = false, user = false, link = false, error = false,
                 exUser = false;
        } present;
    };
    struct CorvelleSet
    {
        CorvelleHWConfigBlock hwConfig;
        CorvelleUserBlock user;
        CorvelleChConfigBlock chConfig;
        CorvelleChCalBlock chCal;
        CorvelleOpInfoBlock opInfo;
        TlmCommsBlock commu;
        bool commuLoaded = false; // the last Corvelle load read a COMMU block
        // The other blocks the last load brought (and read); only these are built back.
        struct Present
        {
            bool hwConfig = false, user = false, chConfig = false, chCal = false, opInfo = false;
        } present;
    };

    QR5400Set& Q5400Blocks() { return m_q5400; }
    const QR5400Set& Q5400Blocks() const { return m_q5400; }
    CorvelleSet& CorvelleBlocks() { return m_corvelle; }
    const CorvelleSet& CorvelleBlocks() const { return m_corvelle; }
    QString& ExUserText() { return m_exUserText; }
    const QString& ExUserText() const { return m_exUserText; }
    FileMan& KeptBlocks() { return m_keptBlocks; }
    OleDateTime& KeptDueDate() { return m_keptDueDate; }

private:
    void LoadTypeA(const QByteArray& bytes);
    void LoadTypeBC(const QByteArray& bytes);
    void Load5300(const QByteArray& bytes);
    ImageLoad Load5400(const QByteArray& bytes);
    ImageLoad LoadCorvelle(const QByteArray& bytes);
    static bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }
    static bool RecordChannel(int channel) { return channel >= 0 && channel < kRecordChannels; }
    static OleDateTime ChannelDate(const std::array<std::array<std::uint8_t, 3>, kRecordChannels>& dates,
                                   int channel);

    int m_type = ConfigDevice::Corvelle;
    QByteArray m_image;
    QByteArray m_loadedImage;
    std::array<std::uint8_t, kChannels> m_sensor{};
    std::array<std::uint8_t, kChannels> m_decimals{};
    std::array<std::uint8_t, kChannels> m_gas{};
    std::array<std::uint8_t, kChannels> m_unit{};
    std::array<std::uint32_t, kRecordChannels> m_range{};
    std::array<std::array<std::uint8_t, 3>, kRecordChannels> m_dateA{};
    std::array<std::array<std::uint8_t, 3>, kRecordChannels> m_dateB{};
    std::array<std::array<std::uint8_t, 3>, kRecordChannels> m_dateC{};
    QR5400Set m_q5400;
    CorvelleSet m_corvelle;
    QString m_exUserText;
    FileMan m_keptBlocks;
    OleDateTime m_keptDueDate; // 0.0, valid
    bool m_fromInstrument = false;
    bool m_lastFileRecognised = false;
    std::uint8_t m_manufactureCurrent = 1;
    std::function<bool()> m_isTlmOrNx;
};
