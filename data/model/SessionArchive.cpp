// The older archive form of a session file (read only).
#include "data/model/Session.h"

#include <QDir>

#include "platform/ArchiveStream.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

// Unlike the other message texts, this one is returned without TranslateText.
QString Session::LaterVersionText()
{
    return QStringLiteral("This qrg file was extracted by a later version of Trelvix\r\n"
                          "Upgrade to the latest version of Trelvix to open this qrg file");
}

QString Session::InvalidFileText()
{
    return TranslateText(QStringLiteral("This is not a valid .mlg or .qrg Quorel file"));
}

QString Session::DamagedFileText()
{
    return TranslateText(QStringLiteral("The session file cannot be opened: it is cut short or damaged."));
}

QString Session::OpenFailedCaption()
{
    return TranslateText(QStringLiteral("File Open failed"));
}

// An empty path returns `text` unchanged; otherwise the path goes on its own line with native
// separators, e.g. "bad" and "C:/a/s.qrg" on Windows give "bad\nC:\a\s.qrg".
QString Session::FileNamedText(const QString& text, const QString& path)
{
    if (path.isEmpty())
        return text;
    return text + QStringLiteral("\n") + QDir::toNativeSeparators(path);
}

// Fields are read strictly in file order, so each read depends on the ones before it. A read past
// the end throws ArchiveStream::Exception, caught below. Members assigned before that point keep
// their new values.
bool Session::Serialize(ArchiveStream& ar, const QString& path)
{
    try {
        // 1-3: format version and magic word (6002 as extracted, 6003 changed).
        int version = 0;
        // A first word below 6001 is a version word, and the magic word follows it. Otherwise
        // version stays 0 and this word is itself the magic, e.g. 12 then 6003 gives version 12,
        // not as extracted.
        int magic = ar.u16();
        if (magic < 6001) {
            version = magic;
            magic = ar.u16();
        }
        // A later version gets an information prompt, not a stop prompt, and nothing further is
        // read.
        if (version > 16) {
            Prompt::current().information(FileNamedText(LaterVersionText(), path));
            return false;
        }
        if (magic == 6002) {
            m_asExtracted = true;
        } else if (magic == 6003) {
            m_asExtracted = false;
        } else {
            m_asExtracted = false;
            Prompt::current().stop(FileNamedText(InvalidFileText(), path), OpenFailedCaption());
            return false;
        }
        ar.u16(); // 4: size word, not used
        m_name = ar.zeroTerminatedText();
        m_storedStart = ar.dateFields();
        m_storedEnd = ar.dateFields();
        m_errorFlags = ar.u32();
        ar.u8(); // 9: two counts, not used
        ar.u8();
        // The same gas count sets the bytes skipped here and the number of gas records read after
        // the events.
        const int gasCount = ar.u8();
        ar.skip(std::size_t(gasCount) * 6); // 11: gas summary, not used
        m_originalLogName = ar.zeroTerminatedText();
        m_parentLogFile = ar.zeroTerminatedText();
        m_createdTime = ar.dateFields();
        m_family = int(ar.u32());

        // Before version 12 the event count is one byte, from 12 on it is two; each event is then
        // two 32-bit words.
        const int eventCount = version < 12 ? ar.u8() : ar.u16();
        m_events.clear();
        for (int i = 0; i < eventCount; ++i) {
            const std::uint32_t a = ar.u32();
            const std::uint32_t b = ar.u32();
            m_events.push_back(EventPtr(new Event(a, b, m_family)));
        }
        m_loggedEventCount = eventCount;
        m_eventsAddedCount = 0;

        m_gases.clear();
        for (int i = 0; i < gasCount; ++i) {
            GasPtr gas(new Gas(0, 0, 0, 0, 0, 0, 0));
            // The version is set before Serialize so that the gas reads the layout of this format
            // version.
            gas->SetFormatVersion(version);
            gas->Serialize(ar);
            m_gases.push_back(gas);
        }

        // From version 16 on the serial is two 32-bit words, low first: low 5 and high 1 give
        // 0x100000005.
        if (version > 15) {
            const std::uint64_t low = ar.u32();
            const std::uint64_t high = ar.u32();
            m_serialNumber = high << 32 | low;
        } else {
            m_serialNumber = ar.u32();
        }
        m_firmwareVersion = ar.u16();
        m_instrumentName = ar.countedText();
        ar.u8(); // 22: not used
        m_productionFlag = ar.u16() & 0xFF;
        m_archiveWord = ar.u16();
        // Each of these fields exists only from the version tested; an older file leaves the
        // member as it was.
        if (version > 1)
            m_unitInfoFlag = ar.u16() & 0xFF;
        if (version > 4)
            m_calibrationDate = ar.dateYmd();
        if (version > 5)
            m_typeByte = ar.u16() & 0xFF;
        if (version >= 7)
            m_logName = ar.zeroTerminatedText();
        if (version > 7)
            m_softwareVersion = ar.zeroTerminatedText();
        if (version > 8)
            m_linearisationFlag = std::uint8_t(ar.u16() & 1);
        if (version > 9) {
            // One signed 32-bit word per element of m_headerWords, filling the whole array.
            for (auto& w : m_headerWords)
                w = ar.i32();
        }
        if (version > 12) {
            // Joined parts: the names are the device-code texts, the numbers the serials.
            const int names = ar.u16();
            m_joinedPartDeviceCodes.clear();
            for (int i = 0; i < names; ++i)
                m_joinedPartDeviceCodes.append(ar.zeroTerminatedText());
            const int numbers = ar.u16();
            m_joinedPartSerials.clear();
            for (int i = 0; i < numbers; ++i)
                m_joinedPartSerials.push_back(ar.u32());
        }
        if (version > 14)
            m_userMessage = ar.zeroTerminatedText();
        m_flagByte = 0;
        return true;
    } catch (const ArchiveStream::Exception&) {
        // It ends before the session does.
        Prompt::current().stop(FileNamedText(DamagedFileText(), path), OpenFailedCaption());
        return false;
    }
}
