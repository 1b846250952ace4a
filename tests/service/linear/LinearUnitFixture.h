#pragma once
// The linearisation dialogs against a simulated Type D unit (model 133) over a real pseudo-terminal:
// the serial comms connected to it, the profile's "Low Linear Key" section emptied, and helpers to
// run a dialog until it closes and to read the commands the unit took.
#include <QLineEdit>
#include <QPushButton>

#include "platform/Profile.h"
#include "tests/comms/serial/SerialOverPtyFixture.h"

class LinearUnit : public SerialOverPty
{
protected:
    void SetUp() override
    {
        SerialOverPty::SetUp();
        Profile::DeleteSection(QStringLiteral("Low Linear Key"));
    }
    void StartTypeD()
    {
        Start(Family::TypeBCD, comms::kModelCodeTypeD);
        FindAndConnect();
        ASSERT_EQ(comms->GetDeviceTypeName(), QStringLiteral("Type D"));
        m_first = int(unit->Commands().size());
    }
    // The commands the unit took since StartTypeD (or the last call of this).
    QStringList TakeCommands()
    {
        const QList<QByteArray> all = unit->Commands();
        QStringList out;
        for (qsizetype i = m_first; i < all.size(); ++i)
            out << QString::fromLatin1(all[i]);
        m_first = int(all.size());
        return out;
    }
    // Writes "#n#v$" of a command text, without the line ends, as the unit takes them.
    static QStringList Lines(const QByteArray& text)
    {
        QStringList out;
        for (const QByteArray& line : text.split('\n'))
            if (!line.trimmed().isEmpty())
                out << QString::fromLatin1(line.trimmed());
        return out;
    }
    QStringList PromptTexts() const
    {
        return prompt.texts();
    }
    void SetWord(int low, int value)
    {
        unit->SetRegister(low, std::uint8_t(value & 0xFF));
        unit->SetRegister(low + 1, std::uint8_t(value >> 8));
    }

private:
    int m_first = 0;
};
