#pragma once
// Writes the parameter log while ZOLVAR_LOGPARAMS is on: into the file that
// ZOLVAR_LOGPARAMS_FILE names, or on standard output when that is absent,
// empty or cannot be opened ("ParamsLogger: Unable to open file '<name>'"
// on standard error). A file that refuses the log (a full disk, a file-size
// limit) is named on standard error with the system's reason ("ParamsLogger:
// Unable to write file '<name>': <reason>"). Per instance, in name order:
//
//   #******************************************************
//   # uart0
//   #******************************************************
//   baud_rate: 115200 -> 9600
//   enabled: true

#include "framework/global_data.h"

#include <string>

namespace ke {

class ParamsLogger {
public:
    // Writes `log` at once.
    explicit ParamsLogger(const GlobalData::ParameterLog& log);
    // False when the named file refused the log: it is lost.
    bool written() const { return written_; }
    // The file ZOLVAR_LOGPARAMS_FILE names; empty when it names none.
    static std::string fileName();

private:
    bool written_ = true;
};

} // namespace ke
