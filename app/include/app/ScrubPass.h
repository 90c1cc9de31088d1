// What the scrub pass asks of the program's files: the scrub's request, whose text is read from
// the input file only when the scrub takes it, and the output saved.
#pragma once

#include <string>

#include "app/RunFiles.h"
#include "scrub/Prompt.h"
#include "scrub/Scrub.h"

// The scrub of the run's command string and input file, its boxes asked through Asked.
ScrubRequest ProgramRequest(const RunFiles& Files, Prompt& Asked);

// Writes the scrub's output to the output file, its lines normalised as the list's text always is.
void SaveOutput(const RunFiles& Files, std::string Output);
