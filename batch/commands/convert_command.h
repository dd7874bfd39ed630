// corvane-batch convert: a problem written in another form.
#pragma once

#include "batch/command_line/command_line.h"

extern const CommandEntry kConvertCommand;
