#pragma once
// The line protocol between the swfplay tool and the playback harness: one record per line on the
// tool's standard output, fields separated by tabs, each field escaped (\\, \t, \n, \r).
//   movie <path>                            a movie is given to the control
//   stage <width> <height> <frame rate>     the movie has loaded
//   trace <text>                            one AVM1 trace line
//   error <kind> <text>                     a load or run-time error (kinds: see playback.h)
//   link <url> <target>                     the movie asked to open a link
//   png <path>                              the stage picture was written
//   sample <r> <g> <b> <a>                  the view's colour while a movie was replaced
//   version <number>                        the player version (--version)
//   done <loaded 0|1>                       the last record
// swfplay --serve reads one request line per playback on its standard input: the playback's
// arguments, one per field.
#include <string>
#include <vector>

namespace zentrix::playback {

// One record as a line (with its line feed).
std::string EncodeRecord(const std::vector<std::string>& fields);

// The fields of one line (without its line feed); unknown escapes are kept as they stand.
std::vector<std::string> DecodeRecord(const std::string& line);

}  // namespace zentrix::playback
