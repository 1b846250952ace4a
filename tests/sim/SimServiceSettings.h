#pragma once
// The trial service settings a simulated Type D unit needs for its low-range linearisation: a
// "QelServ.ini" whose "FLT" entry (the flat-linear command the preparation sends first) sets the
// unit's five factors flat (32768, parameters 387-396) and its prepared flag (parameter 127), written
// in a folder of the test profile and named in that profile ("Service Mode"/"Settings File"), so the
// program reads it in place of the install folder's file. Never the user's: the caller gives the
// folder (trelvix-sim: beside its --profile FILE). Uses the profile Profile:: works on.

#include <QString>

namespace simunits {

// The plain "FLT" entry, its key name included (one "#n#v$" write a line, CR LF ends).
QString TrialFlatLinearEntry();
// Writes "QelServ.ini" into `folder` (made when missing), scrambled with the profile's "Settings File
// Key" (or the default key), and names it in the profile; where the profile holds no low-range
// values yet ("Low Linear Key"), it is given the simulated unit's plan (cal gas 40.0 ppm, points 10.0
// to 80.0 ppm, 180 s steps) so that the preparation opens with them. The file's path; empty when it
// could not be written.
QString WriteTrialServiceSettings(const QString& folder);

} // namespace simunits
