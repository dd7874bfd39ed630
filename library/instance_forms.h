// The forms instance files come in, recognised by their content:
//  - the standard form (standard_form.h);
//  - the Taillard form: "jobs machines", then the processing times, a row of
//    one per machine for each job, then the machine numbers in the same
//    layout, counted from 1. Taillard's own files open with a line of
//    headings ("Nb of jobs, Nb of Machines, Time seed, ...") over the counts,
//    whose line then also holds the seeds and bounds, and head the two
//    matrices "Times" and "Machines"; both are taken. The numbers are read in
//    order whatever the line breaks;
//  - an OR-Library collection: many instances in one file, each opened by a
//    line "instance NAME", a description line and a row of "+" (in either
//    order), then the instance in the standard form, closed by a row of "+",
//    the next "instance" line or the end. Text before the first "instance"
//    line is the collection's own description.
// Blank lines and, outside a collection's headings, lines starting with "#"
// are comments in every form. A file that reads as the standard form is in
// the standard form, whatever else it could be read as.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/standard_form.h"

enum class InstanceForm { Standard, Taillard, Collection };

// "standard", "taillard", "or-library": the form's name in outputs and for
// corvane-batch convert --to (which writes the first two).
const char* InstanceFormName(InstanceForm form);

struct NamedProblem {
  std::string name;  // in a collection; empty in the other forms
  LoadedProblem problem;
};

struct InstanceFile {
  InstanceForm form = InstanceForm::Standard;
  std::vector<NamedProblem> instances;  // one but in a collection, in file order
};

// Reads the file in whichever form it is, within the bounds of the standard
// form for its size (ProblemTextLimits), each instance of 1 to max_count
// jobs and machines. A file that fits no form is refused, saying where, with
// the reason of the form it shows most: a collection once it has an
// "instance" line, the Taillard form when it has Taillard's headings or
// its first row after the counts holds one number per machine, else the
// standard form. Raises ProblemFormatError.
InstanceFile ReadInstanceFile(const std::string& path, int max_count = kMaxJobs);

// The same reading of a text held in memory; name stands for the path in
// messages.
InstanceFile ReadInstanceText(std::string_view text, const std::string& name, int max_count = kMaxJobs);

// The problem in the Taillard form, without headings: "jobs machines", a row
// of times per job, then a row of machine numbers (from 1) per job.
std::string TaillardFormText(const BenchmarkInstance& problem);

// The same Taillard form under the heading as a comment line ("# ...",
// HeadingText), which every reader of the Taillard form passes over.
std::string TaillardFormText(const BenchmarkInstance& problem, const InstanceHeading& heading);
