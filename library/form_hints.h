// Files given where another form is expected, told apart so that the refusal
// can say what the file is and where to give it. The messages quote no line
// of the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// For a file given as a problem data file of the window's form (--file):
// when the window's reader finds no "machine,time," pair in it (a row opens
// at "[") and it reads as an instance form (instance_forms.h),
// "NAME is an instance file in the standard form (10 jobs x 5 machines), not
// a problem data file of the window's form ("[machine,time,...]" rows); give
// it with --instance". Nothing otherwise.
std::optional<std::string> InstanceGivenAsProblemData(std::string_view text, const std::string& name);

// For a file given as an instance (--instance) that no instance form reads:
// when the window's reader finds rows in it that hold a "machine,time," pair,
// "NAME is a problem data file of the window's form (10 "[machine,time,...]"
// rows), not an instance file; give it with --file". Nothing otherwise.
std::optional<std::string> ProblemDataGivenAsInstance(std::string_view text, const std::string& name);
