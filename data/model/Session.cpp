#include "data/model/Session.h"

#include <charconv>
#include <iterator>
#include <stdexcept>

#include <boost/make_shared.hpp>

#include <QFileInfo>

#include "data/model/ModelTime.h"
#include "data/model/SessionHost.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"

namespace {

EventPtr MakeDefaultEvent()
{
    // Type 14, code 14, every time field 0 (an invalid time), family 0.
    return boost::make_shared<Event>((14u << 16) | (14u << 20), 0u, 0);
}

// The gas answered for an index outside the list: no readings, logged every second, from the
// placeholder start to the placeholder end (the times of a new session).
GasPtr MakeDefaultGas()
{
    const GasPtr gas = boost::make_shared<Gas>(10000, 10000, 1, 0, 0, 0, 0);
    gas->SetData(ModelTime::PlaceholderStart(), ModelTime::PlaceholderEnd(), boost::make_shared<Readings>(),
                 0, 0);
    return gas;
}

} // namespace

Session::Session(int number, const QString& logName, int flagByte)
    : m_flagByte(flagByte & 0xFF), m_originalLogName(logName),
      m_name(NumberedName(TranslateText(QStringLiteral("Session")), number)),
      m_storedStart(ModelTime::PlaceholderStart()), m_storedEnd(ModelTime::PlaceholderEnd()),
      m_number(number), m_logName(logName)
{
}

Session::~Session()
{
    // Gases and the parser buffers first; gases and events are freed when their last holder lets go.
    m_gases.clear();
    m_sampleBuffers.clear();
}

QString Session::NumberedName(const QString& word, int number)
{
    // "%1 %2" filled with the word, then the number: a word without a '%' leaves only the second
    // marker for the number, so the name is the word, a blank and the number, made in one piece.
    if (word.contains(QLatin1Char('%')))
        return QStringLiteral("%1 %2").arg(word).arg(number);
    // The digits are written on the stack, so the name is the only text made (one allocation).
    char digits[16];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), number);
    const QLatin1String digitsText(digits, end.ptr);
    QString name;
    name.reserve(word.size() + 1 + digitsText.size());
    name += word;
    name += QLatin1Char(' ');
    name += digitsText;
    return name;
}

SessionPtr Session::Clone() const
{
    SessionPtr copy(new Session(0, QString(), 0));
    copy->m_alarmCount = m_alarmCount;
    copy->m_errorFlags = m_errorFlags;
    copy->m_createdTime = OleDateTime::currentTime();
    copy->m_gases = m_gases; // the same Gas objects
    copy->m_logInterval = m_logInterval;
    copy->m_name = QStringLiteral("Copy of ") + m_name;
    // The copy holds no events; it shows the original's event count through its events-added count.
    copy->m_eventsAddedCount = GetEventCount();
    copy->m_storedEnd = m_storedEnd;
    copy->m_storedStart = m_storedStart;
    // A Type D unit's header words (its linearisation step intervals) are kept by nothing else the copy
    // is opened with: the session file does not carry them, and the copy is how the selector shows a
    // downloaded session.
    copy->m_headerWords = m_headerWords;
    // The unit's LEL gas names, which its "Changed LEL gas" events name by index.
    copy->m_textList = m_textList;
    return copy;
}

void Session::TakeInstrumentOf(const Session& source)
{
    m_family = source.m_family;
    m_typeByte = source.m_typeByte;
    m_serialNumber = source.m_serialNumber;
    m_firmwareVersion = source.m_firmwareVersion;
    m_firmwareText = source.m_firmwareText;
    m_instrumentName = source.m_instrumentName;
    m_unitInfoFlag = source.m_unitInfoFlag;
    m_calibrationDate = source.m_calibrationDate;
    m_originalLogName = source.m_originalLogName;
    m_parentLogFile = source.m_parentLogFile;
    m_parentLogText = source.m_parentLogText;
    m_softwareVersion = source.m_softwareVersion;
    m_userMessage = source.m_userMessage;
}

bool Session::AddGas(const GasPtr& gas, int position)
{
    const int count = GetGasCount();
    if (!gas || count >= kMaxGases)
        return false;
    if (position == kAppendPosition)
        position = count;
    if (position < 0 || position > count)
        return false;
    if (m_gases.capacity() == 0)
        m_gases.reserve(4); // a parsed session's channel and extra traces, without growing the list thrice
    m_gases.insert(m_gases.begin() + position, gas);
    m_asExtracted = false;
    return true;
}

bool Session::RemoveGas(const GasPtr& gas)
{
    const auto before = m_gases.size();
    std::erase_if(m_gases, [&](const GasPtr& g) { return g.get() == gas.get(); });
    if (m_gases.size() == before)
        return false;
    m_asExtracted = false;
    return true;
}

GasPtr Session::GetGas(int index) const
{
    if (index < 0 || index >= GetGasCount()) {
        std::call_once(m_defaultGasMade, [this] { m_defaultGas = MakeDefaultGas(); });
        return m_defaultGas;
    }
    return m_gases[std::size_t(index)];
}

int Session::GetGasStepSeconds(int index) const
{
    const GasPtr gas = GetGas(index);
    const bool joined = !m_gases.empty() && m_gases.front()->IsJoined();
    if (joined && index >= 0 && std::size_t(index) < m_joinedPartIntervals.size() &&
        m_joinedPartIntervals[std::size_t(index)] > 0)
        return m_joinedPartIntervals[std::size_t(index)];
    return gas->GetLogInterval();
}

std::shared_ptr<const ReadingTimeline> Session::GetGasTimeline(int index) const
{
    return GetGas(index)->Timeline(GetGasStepSeconds(index));
}

bool Session::HasNoSensorGas() const
{
    for (const auto& g : m_gases)
        if (g->IsNoSensor())
            return true;
    return false;
}

int Session::GetMaxSampleCount() const
{
    int most = m_gases.empty() ? GetGas(0)->GetReadingCount() : 0; // the default gas when there are none
    for (const auto& g : m_gases)
        most = std::max(most, g->GetReadingCount());
    return most;
}

EventPtr Session::GetEvent(int index) const
{
    if (index < 0 || index >= int(m_events.size())) {
        std::call_once(m_defaultEventMade, [this] { m_defaultEvent = MakeDefaultEvent(); });
        return m_defaultEvent;
    }
    return m_events[std::size_t(index)];
}

void Session::AddLoggedEvent(const EventPtr& event)
{
    if (!event)
        return;
    m_events.push_back(event);
    ++m_loggedEventCount;
}

OleDateTime Session::GetStartTime() const
{
    if (m_gases.empty())
        return m_storedStart;
    OleDateTime earliest = m_gases.front()->GetStartTime();
    for (const auto& g : m_gases) {
        const OleDateTime t = g->GetStartTime();
        if (!t.isValid())
            return m_storedStart;
        if (t < earliest)
            earliest = t;
    }
    return earliest;
}

OleDateTime Session::GetEndTime() const
{
    if (m_gases.empty())
        return m_storedEnd;
    OleDateTime latest = GetStartTime();
    for (const auto& g : m_gases) {
        const OleDateTime t = g->GetEndTime();
        if (!t.isValid())
            return m_storedEnd;
        if (t > latest)
            latest = t;
    }
    return latest;
}

OleDateTime Session::GetCalibrationDate() const
{
    if (!m_calibrationDate.isValid())
        m_calibrationDate = OleDateTime(2222, 2, 2, 0, 0, 0);
    return m_calibrationDate;
}

QString Session::GetDisplayName() const
{
    if (m_logName.isEmpty())
        return m_name;
    return m_logName + QStringLiteral(": ") + m_name;
}

void Session::SetParentLog(const QString& text, const QString& file)
{
    m_parentLogText = text;
    m_parentLogFile = file;
}

QString Session::GetTextAt(int index) const
{
    if (index < 0)
        throw std::invalid_argument("Session::GetTextAt: negative index");
    if (index < m_textList.size())
        return m_textList.at(index);
    return QString::number(index);
}

std::int32_t Session::GetHeaderWord(int index) const
{
    if (index < 0 || index >= kHeaderWordCount)
        return 0;
    return m_headerWords[std::size_t(index)];
}

void Session::SetHeaderWord(int index, std::int32_t value)
{
    if (index >= 0 && index < kHeaderWordCount)
        m_headerWords[std::size_t(index)] = value;
}

int Session::NextOpenState(int state, bool opened)
{
    if (opened) {
        if (state == NotShown)
            return Shown;
        if (state == SavedAndClosed)
            return ShownAndSaved;
    } else {
        if (state == Shown)
            return NotShown;
        if (state == ShownAndSaved)
            return SavedAndClosed;
    }
    return state;
}

void Session::SetDocumentOpen(bool opened)
{
    m_openState = NextOpenState(m_openState, opened);
}

void Session::AutoSave()
{
    SessionHost* host = SessionHost::current();
    if (m_openState == Shown) {
        // Shown again as a copy, from the session's own file when it exists.
        QString path = m_filePath;
        path.replace(QStringLiteral(": "), QStringLiteral("_"));
        const auto shownCopy = [this] {
            SessionPtr c = Clone();
            c->m_shownCopyOf = weak_from_this();
            return c;
        };
        SessionPtr copy = shownCopy();
        if (host) {
            // The file names the instrument. A file that cannot be read (cut short, damaged: the host
            // has said so) leaves the readings this session holds, which are shown as below.
            const bool fromFile =
                !path.isEmpty() && QFileInfo(path).isFile() && host->OpenSessionFile(copy, path, true);
            if (!fromFile) {
                // No file of its own (a session the selector did not store, such as a K7 or 5400
                // session): the copy would otherwise show serial number 0 and no calibration date,
                // and be saved so.
                if (!path.isEmpty())
                    copy = shownCopy(); // a failed read may have left the first copy half filled
                copy->TakeInstrumentOf(*this);
                host->OpenSessionWindow(copy);
            }
        }
        // The window shows the copy; it is this session's window too, the one that state 3 closes.
        if (copy->GetView())
            m_view = copy->GetView();
        m_openState = ShownAndSaved;
    } else if (m_openState == SavedAndClosed) {
        // Asked again while its window's save question is open: the answer to that question decides.
        // A second close request would be reported as done by a window already closing, and the
        // session would leave the window list while its window stays open after a Cancel.
        if (m_closingWindow)
            return;
        m_closingWindow = true;
        const bool closed = !host || m_view.isNull() || host->CloseFrame(m_view.data());
        m_closingWindow = false;
        if (!closed) {
            // The window refused to close (its save question was cancelled): the session stays open
            // in it, and the window stays in the window list.
            m_openState = ShownAndSaved;
            return;
        }
        CloseDocument();
    }
}

void Session::CloseDocument()
{
    m_openState = NotShown;
    // The window of a shown copy is its original's window as well: once it closes, the original is
    // shown nowhere (its row in the selector is unticked when the selector is next shown). An original
    // whose own close is under way (state 3), or that shows another window by now, is left alone.
    if (const SessionPtr original = m_shownCopyOf.lock()) {
        if (original->m_openState == ShownAndSaved && !m_view.isNull() && original->m_view == m_view)
            original->m_openState = NotShown;
    }
    SessionHost* host = SessionHost::current();
    if (host && !m_view.isNull())
        host->RemoveFromWindowList(m_view.data());
}

QString Session::TextFromBytes(std::span<const std::uint8_t> bytes)
{
    return CodePage::fieldToString(bytes, GetLanguageCodePage());
}

void Session::TextToBytes(const QString& text, std::span<std::uint8_t> destination, bool nulTerminated)
{
    CodePage::stringToField(text, destination, GetLanguageCodePage(), nulTerminated);
}

QString Session::Get5300UnitsText(int code)
{
    switch (code) {
    case 127:
        return QStringLiteral("PPM");
    case 128:
    case 135:
        return QStringLiteral("%");
    case 129:
        return QStringLiteral("STEL");
    case 130:
        return QStringLiteral("TWA");
    case 131:
        return QStringLiteral("DEG C");
    case 132:
        return QStringLiteral("DEG F");
    case 133:
        return QStringLiteral("2");
    case 134:
        return QStringLiteral("4");
    case 136:
        return QStringLiteral("^");
    case 137:
        return QStringLiteral("v");
    default:
        return QString::number(code);
    }
}
