#pragma once
// The session information text of the graph window's Info command: the instrument, the session,
// reading statistics, alarm levels, peak values and the logged events, as plain text with CR LF line
// ends and TAB column separators. A "*LOGGED*" line separates the upper half (instrument, session,
// statistics) from the lower half (alarms, peaks, events); the session details dialog splits there.
//
// Two passes: 0 the screen data (the first trace's zoom window when it is zoomed: chart 0's visible
// range, statistics over the visible readings, only the events inside the range), 1 the entire
// session. Without zoom both texts are the same.
//
// Dates and times: QLocale()'s short date and its time with seconds; numbers printf-style in the C
// locale with "." replaced by the locale's decimal point. Words pass through TranslateText; format
// strings never do. Thread rule: user-interface thread only.

#include <memory>

#include <QString>

#include "data/model/Session.h"
#include "export/SessionInfoSource.h"

class CSessionDetails;
class QWidget;

namespace SessionInfo {

// Builds the text of one pass. A zoomed pass stores the statistics window in the source.
QString BuildText(SessionInfoSource& source, int pass);

// The Info command: both texts into the session details dialog, run modally. Does nothing for a
// window without traces or without a session.
void OnSessionInfo(SessionInfoSource& source, QWidget* parent = nullptr);
// The dialog filled by OnSessionInfo, not yet shown (null when there is nothing to show).
std::unique_ptr<CSessionDetails> MakeDetailsDialog(SessionInfoSource& source, QWidget* parent = nullptr);

// Pure rules.
// The duration text: days, hours, minutes and seconds from the largest non-zero part down, each
// "%d " + word + " " (singular for 1); empty below one second. The span is rounded to seconds.
QString DurationText(const OleDateTimeSpan& span);
// Table A: the instrument type text by the family of gas 0, the device code and the K7 model
// (0 none, 1 K7, 2 Tlm, 3 NX).
QString TypeText(int family, int deviceCode, int model);
// Table B: the serial text; `joinedPart` chooses the joined part's form.
QString SerialText(int family, int deviceCode, int model, std::uint64_t serial, bool joinedPart);
// The K7 model of a family-7 session from the link name in use: 1 K7, 2 Tlm, 3 NX, 0 none.
int LinkModel(const QString& linkName, bool overIrDA);
// The peak-values heading of a language number.
QString PeakHeading(int languageNumber);
// printf "%<width>.<places>f" in the C locale, "." replaced by the locale's decimal point.
QString Number(double value, int places, int width = 0);
// The locale's date, time, and date and time texts.
QString DateText(const OleDateTime& t);
QString TimeText(const OleDateTime& t);
QString DateTimeText(const OleDateTime& t);

} // namespace SessionInfo
