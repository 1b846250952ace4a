// The telemetry settings rules as tables: the three patterns (whole text, upper case passing through
// the lower-case copy, "." matching any character), the phone numbers as kept, the firmware a second
// phone number needs, the SMTP checks in their order, and the fit of a text in its field.
#include <gtest/gtest.h>

#include "params/telemetry/TlmPatterns.h"
#include "params/telemetry/TlmSettingsRules.h"

namespace P = TlmPatterns;
namespace R = TlmSettingsRules;

TEST(TlmPatterns, EmailAddresses)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    for (const Case c : {
             Case{"alarms@site-7.example.com", true},
             Case{"a.b-c_d@x.io", true},
             Case{"Alarms@Example.COM", true}, // upper case passes (matched lower-cased)
             Case{"a@b.c", false},             // the last part needs two to four letters
             Case{"a@b.abcde", true},          // "." is any character, so the letters may run on
             Case{"a@b", false},
             Case{"@example.com", false},
             Case{"a b@example.com", true}, // ... and a blank may stand where a dot would
             Case{"a@example.com ", false}, // whole text only
             Case{"a@example.com\n", false},
             Case{"a\nb@example.com", true}, // "." matches a line break too
             Case{"a@example\rcom", true},
             Case{"a_b@c-de", true}, // the unescaped "." matches the "-"
             Case{"", false},
             Case{"ü@example.com", false},
         })
        EXPECT_EQ(P::IsEmailAddress(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(TlmPatterns, ServersAndTheirAddresses)
{
    struct Case
    {
        const char* text;
        bool host, dotted;
    };
    for (const Case c : {
             Case{"192.168.1.20", false, true},
             Case{"1.2.3.4", false, true},
             Case{"1234.2.3.4", false, false},
             Case{"1.2.3", false, false},
             Case{"1.2.3.4.5", false, false},
             Case{"smtp.example.com", true, false},
             Case{"SMTP.Example.Com", true, false},
             Case{"mail", false, false},            // no dot-and-letters ending
             Case{"smtp example.com", true, false}, // "." is any character
             Case{"", false, false},
             Case{"smtp\nexample.com", true, false},
             Case{"1.2.3.4\n", false, false},
             Case{"\xd9\xa1.2.3.4", false, false}, // an Arabic-Indic one is not a digit here
             Case{"\xef\xbc\x91.2.3.4", false, false}, // nor is a full-width one
         })
        EXPECT_TRUE(P::IsHostName(QString::fromUtf8(c.text)) == c.host &&
                    P::IsDottedAddress(QString::fromUtf8(c.text)) == c.dotted)
            << c.text;
    // A long text that sends the matcher backtracking answers "no match" instead of hanging or
    // throwing.
    EXPECT_FALSE(P::IsHostName(QString(5000, u'a') + QStringLiteral("!")));
    EXPECT_FALSE(P::IsEmailAddress(QString(5000, u'a') + QStringLiteral("@")));
}

TEST(TlmSettingsRules, PhoneNumbersAndFirmware)
{
    const std::pair<const char*, const char*> phones[] = {
        {"  +44 (0)1234 567-890  ", "+4401234567890"},
        {"(01) 234-5 6", "0123456"},
        {"0400111222", "0400111222"},
        {"   ", ""},
        {"+61-4-1111", "+6141111"},
        {"\t0400 111\t", "0400111"}, // tabs count as blanks only at the ends
    };
    for (const auto& [in, out] : phones)
        EXPECT_EQ(R::NormalisePhone(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    const std::pair<const char*, bool> firmware[] = {
        {"1.26", true},   {"1.27", false}, {"0.99", true},  {"2.00", false},
        {" 1.26b", true}, {"", true},      {"v1.30", true}, // no leading number: 0
    };
    for (const auto& [text, upgrade] : firmware)
        EXPECT_EQ(R::TwoPhonesNeedUpgrade(QString::fromLatin1(text)), upgrade) << text;
}

TEST(TlmSettingsRules, SmtpChecksInOrder)
{
    const R::SmtpEntry good{"192.168.0.10:25", "user", "secret", "alarms@example.com", "unit@example.com"};
    EXPECT_EQ(R::CheckSmtp(good, true), std::nullopt);

    struct Case
    {
        const char* what;
        R::SmtpEntry entry;
        bool senderInUse;
        std::optional<QString> message;
    };
    const auto with = [&good](auto change) {
        R::SmtpEntry e = good;
        change(e);
        return e;
    };
    const Case cases[] = {
        {"empty recipient", with([](auto& e) { e.recipient.clear(); }), true, std::nullopt},
        {"upper-case recipient", with([](auto& e) { e.recipient = "Alarms@Example.com"; }), true,
         std::nullopt},
        {"bad recipient", with([](auto& e) { e.recipient = "alarms"; }), true, "Invalid email address!"},
        {"bad recipient first", with([](auto& e) {
             e.recipient = "alarms";
             e.serverAndPort = "bad server:1";
         }),
         true, "Invalid email address!"},
        {"bad sender", with([](auto& e) { e.sender = "unit@"; }), true, "Invalid Sender's ID!"},
        {"sender not in use", with([](auto& e) { e.sender = "unit@"; }), false, std::nullopt},
        {"20-character user", with([](auto& e) { e.userName = QString(20, u'u'); }), true, std::nullopt},
        {"21-character user", with([](auto& e) { e.userName = QString(21, u'u'); }), true,
         "Invalid User name!"},
        {"host name", with([](auto& e) { e.serverAndPort = "smtp.example.com:587"; }), true, std::nullopt},
        {"bad server", with([](auto& e) { e.serverAndPort = "smtp:25"; }), true,
         "Invalid SMTP server IP address!"},
        {"port 24", with([](auto& e) { e.serverAndPort = "1.2.3.4:24"; }), true, "Invalid SMTP port!"},
        {"port 3000", with([](auto& e) { e.serverAndPort = "1.2.3.4:3000"; }), true, std::nullopt},
        {"port 3001", with([](auto& e) { e.serverAndPort = "1.2.3.4:3001"; }), true, "Invalid SMTP port!"},
        {"no port", with([](auto& e) { e.serverAndPort = "1.2.3.4:"; }), true, "Invalid SMTP port!"},
        {"no colon", with([](auto& e) { e.serverAndPort = "1.2.3.4"; }), true, "Invalid SMTP port!"},
        {"port up to the next colon", with([](auto& e) { e.serverAndPort = "1.2.3.4:25:99"; }), true,
         std::nullopt},
        {"port with text after", with([](auto& e) { e.serverAndPort = "1.2.3.4:25x"; }), true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::CheckSmtp(c.entry, c.senderInUse), c.message) << c.what;
}

TEST(TlmSettingsRules, ServerAndPortAndFieldFit)
{
    EXPECT_EQ(R::SplitServerPort("mail.example.com:25"),
              std::pair(QString("mail.example.com"), QString("25")));
    EXPECT_EQ(R::SplitServerPort("1.2.3.4"), std::pair(QString("1.2.3.4"), QString()));
    EXPECT_EQ(R::SplitServerPort("a:1:2"), std::pair(QString("a"), QString("1")));
    EXPECT_EQ(R::JoinServerPort("a", ""), "a:");

    EXPECT_TRUE(R::FitsField(QString(10, u'1'), R::kSimPinBytes)); // a full field needs no terminator
    EXPECT_FALSE(R::FitsField(QString(11, u'1'), R::kSimPinBytes));
    // Two numbers of 14 digits: 14 + 1 + 14 bytes do not fit 28; 13 and 14 do.
    EXPECT_FALSE(R::AlarmNumbersFit(QString(14, u'1'), QString(14, u'2')));
    EXPECT_TRUE(R::AlarmNumbersFit(QString(13, u'1'), QString(14, u'2')));
    // The block keeps only "+" and digits, so blanks and brackets do not count.
    EXPECT_TRUE(R::AlarmNumbersFit(QStringLiteral("(0) 1234 5678 9012"), QString(13, u'2')));
}
