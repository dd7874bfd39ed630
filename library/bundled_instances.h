// The job-shop instances compiled into Corvane, with the best known bounds
// of their makespans. The table is generated at build time from
// library/instances/ (the standard-form files, bounds.tsv and ATTRIBUTION).
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "init/capacity.h"
#include "library/standard_form.h"

struct MakespanBounds {
  int lower;
  int upper;
  bool closed;  // the two are equal: the optimum is proven
};

struct BundledInstance {
  const char* name;  // "la01"
  int jobs;
  int machines;
  MakespanBounds bounds;
  std::string_view text;  // the instance's standard-form file

  // Whether a run can hold it (ta71 ... ta80 are 100 x 20 and cannot).
  bool Fits() const { return jobs <= kMaxJobs && machines <= kMaxMachines; }
};

// Every bundled instance, in the order of bounds.tsv (by collection and number).
std::span<const BundledInstance> BundledInstances();

// The instance of that name, exactly as listed, or null.
const BundledInstance* FindBundledInstance(std::string_view name);

// The instance's problem, read by the reader of standard-form files from
// its text, so it is the problem its file gives; one that does not fit is
// refused as its file is (ProblemFormatError).
LoadedProblem ReadBundledInstance(const BundledInstance& instance);

// Where the instances and bounds come from, their date and licence: the text
// of ATTRIBUTION, which is installed beside the data.
extern const std::string_view kInstanceAttribution;

// The bundled instance an --instance argument names: null when a path is
// there (a path wins over a bundled name) or no instance has that name.
const BundledInstance* BundledInstanceNamed(const std::string& argument);

// What --instance names: a path that exists is read as a standard-form file
// (a path wins over a bundled name); otherwise the bundled instance of that
// name. Raises ProblemFormatError for a file that is not a proper problem,
// and for a name that is neither a file nor a bundled instance.
struct ChosenInstance {
  std::string name;  // the bundled instance's name, or the file's (see ProblemNameOfPath)
  LoadedProblem problem;
  std::optional<MakespanBounds> bounds;  // known for bundled instances
};
ChosenInstance ReadInstanceArgument(const std::string& argument);

// corvane-batch --list-instances: a line per bundled instance with its
// name, jobs, machines, lower and upper bound, closed or open, and whether it
// fits Corvane's 50 x 50; then kInstanceAttribution.
void WriteInstanceList(std::ostream& out);
