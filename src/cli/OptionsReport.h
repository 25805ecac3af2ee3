#pragma once
// The options a conversion is given, as text for people and scripts (--print-options).
#include <string>

#include "engine/Options.h"

namespace zanto::cli {

// "input: SOURCE" and the input's options, then "output: DESTINATION" and the output's, each
// option on its own line as "  name=value" with the engine's option names ("vcodec", "b",
// "s", "ss"); options left unset are not listed; the records' further option text (ExtOptions)
// follows its record line by line. Times are seconds, rates bits per second.
std::string OptionsReport(const engine::TInputOptions& input, const engine::TOutputOptions& output);

}  // namespace zanto::cli
