#include "data/params/TlmCommsBlock.h"

namespace {

QString PlusAndDigits(const QString& number)
{
    QString out;
    for (const QChar c : number)
        if (c == u'+' || (c >= u'0' && c <= u'9'))
            out += c;
    return out;
}

} // namespace

std::pair<QString, QString> TlmCommsBlock::SplitAlarmNumbers(const QString& text)
{
    const qsizetype sep = text.indexOf(u';');
    if (sep < 0)
        return {text, QString()};
    return {text.left(sep), text.mid(sep + 1)};
}

QString TlmCommsBlock::JoinAlarmNumbers(const QString& number1, const QString& number2)
{
    const QString a = PlusAndDigits(number1);
    const QString b = PlusAndDigits(number2);
    if (!a.isEmpty() && !b.isEmpty())
        return a + u';' + b;
    return a.isEmpty() ? b : a;
}

std::uint8_t TlmCommsBlock::BandByteFromText(const QString& text)
{
    return (!text.isEmpty() && text.front() == u'4') ? 4 : 5;
}

bool TlmCommsBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    ftpServer = m_raw.text(2, 64);
    ftpUser = m_raw.text(66, 32);
    ftpPassword = m_raw.text(98, 32);
    linkWord1 = m_raw.u16(130);
    apn = m_raw.text(132, 32);
    simUser = m_raw.text(164, 32);
    simPassword = m_raw.text(196, 32);
    simPin = m_raw.text(228, 10);
    smtpServer = m_raw.text(238, 64);
    smtpUser = m_raw.text(302, 20);
    smtpPassword = m_raw.text(322, 20);
    emailTo = m_raw.text(342, 64);
    emailFrom = m_raw.text(406, 64);
    linkWord2 = m_raw.u16(470);
    senderAddressFlag = m_raw.u8(472);
    linkBytes1To5 = m_raw.array<5>(473);
    linkWord3 = m_raw.u16(478);
    linkWord4 = m_raw.u16(480);
    linkByte6 = m_raw.u8(482);
    bandByte = m_raw.u8(483);
    bandText.clear();
    std::tie(alarmNumber1, alarmNumber2) = SplitAlarmNumbers(m_raw.text(484, 28));
    return true;
}

bool TlmCommsBlock::ToBytes(QByteArray& image)
{
    m_raw.setText(2, 64, ftpServer);
    m_raw.setText(66, 32, ftpUser);
    m_raw.setText(98, 32, ftpPassword);
    m_raw.setText(132, 32, apn);
    m_raw.setText(164, 32, simUser);
    m_raw.setText(196, 32, simPassword);
    m_raw.setText(228, 10, simPin);
    m_raw.setText(238, 64, smtpServer);
    m_raw.setText(302, 20, smtpUser);
    m_raw.setText(322, 20, smtpPassword);
    m_raw.setText(342, 64, emailTo);
    m_raw.setText(406, 64, emailFrom);
    // 130-131, 470-482: read only, the record keeps the bytes read.
    if (!bandText.isEmpty())
        m_raw.setU8(483, BandByteFromText(bandText));
    // The alarm numbers are rebuilt only when edited, so an unedited text (even one holding blanks or
    // dashes) is written back as read.
    if (SplitAlarmNumbers(m_raw.text(484, 28)) != std::pair(alarmNumber1, alarmNumber2))
        m_raw.setText(484, 28, JoinAlarmNumbers(alarmNumber1, alarmNumber2));
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
