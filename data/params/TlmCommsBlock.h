#pragma once
// "COMMU", 512 bytes: the mobile data settings of a Tlm or NX unit (FTP, SIM card, SMTP, alarm phone
// numbers). K7 units do not have this block.
//
// Secrets: the FTP, SIM and SMTP passwords and the SIM PIN are held in clear, as the units store them.
// Never write these members, or a whole image of this block, to the communications log or any other
// log; a file that holds the image is created readable by its owner only.
//
//   0-1     checksum
//   2-65    text 64, FTP server        66-97   text 32, FTP user      98-129  text 32, FTP password
//   130     link word 1 (read only)
//   132-163 text 32, APN               164-195 text 32, SIM user      196-227 text 32, SIM password
//   228-237 text 10, SIM PIN
//   238-301 text 64, SMTP server ("host:port")
//   302-321 text 20, SMTP user         322-341 text 20, SMTP password
//   342-405 text 64, e-mail to         406-469 text 64, e-mail from (used when byte 472 is 1)
//   470     link word 2 (read only)    472     sender-address flag (read only)
//   473-477 link bytes 1 to 5 (read only)
//   478,480 link words 3 and 4 (read only)
//   482     link byte 6 (read only)
//   483     frequency band: read into bandByte; written from bandText ("4" -> 4, other -> 5; an empty
//           bandText keeps the byte as read)
//   484-511 text 28, the two alarm phone numbers separated by ";"
// Read-only members are decoded but never encoded: their bytes are written back as read.

#include <array>
#include <cstdint>
#include <utility>

#include <QString>

#include "data/core/CorvelleCommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class TlmCommsBlock : public CorvelleCommonParameterBlock
{
public:
    static constexpr int kImageSize = 512;

    TlmCommsBlock() : CorvelleCommonParameterBlock(QStringLiteral("COMMU")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    // The alarm-number text split at its first ";" (no ";": all of it is number 1).
    static std::pair<QString, QString> SplitAlarmNumbers(const QString& text);
    // Each number reduced to its "+" and digits; both non-empty: "1;2", else whichever is non-empty.
    static QString JoinAlarmNumbers(const QString& number1, const QString& number2);
    // Byte 483 from a band text: 4 when its first character is "4", otherwise 5.
    static std::uint8_t BandByteFromText(const QString& bandText);

    QString ftpServer;
    QString ftpUser;
    QString ftpPassword;
    std::uint16_t linkWord1 = 0; // read only
    QString apn;
    QString simUser;
    QString simPassword;
    QString simPin;
    QString smtpServer;
    QString smtpUser;
    QString smtpPassword;
    QString emailTo;
    QString emailFrom;
    std::uint16_t linkWord2 = 0;                 // read only
    std::uint8_t senderAddressFlag = 0;          // read only
    std::array<std::uint8_t, 5> linkBytes1To5{}; // read only
    std::uint16_t linkWord3 = 0;                 // read only
    std::uint16_t linkWord4 = 0;                 // read only
    std::uint8_t linkByte6 = 0;                  // read only
    std::uint8_t bandByte = 0;                   // as read; the editor presets its band choice from it
    QString bandText;                            // set by the editor; decides byte 483 when not empty
    QString alarmNumber1;
    QString alarmNumber2;

private:
    BlockRecord m_raw{kImageSize};
};
