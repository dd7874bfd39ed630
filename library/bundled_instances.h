// The job-shop instances compiled into Corvane, with the best known bounds
// of their makespans. The table is generated at build time from
// library/instances/ (the standard-form files, bounds.tsv and ATTRIBUTION).
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "init/capacity.h"
#include "library/bounds_tsv.h"
#include "library/instance_forms.h"
#include "library/large_instances.h"
#include "library/standard_form.h"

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
LoadedProblem ReadBundledInstance(const BundledInstance& instance, int max_count = kMaxJobs);

// Where the instances and bounds come from, their date and licence: the text
// of ATTRIBUTION, which is installed beside the data.
extern const std::string_view kInstanceAttribution;

// The bundled instance an --instance argument names: null when a path is
// there (a path wins over a bundled name) or no instance has that name.
const BundledInstance* BundledInstanceNamed(const std::string& argument);

// The name as listed of the bundled or large-set instance that an --instance
// argument names whatever the case of its letters ("LA01": la01), when no
// path is there; else the argument as it is. The readers of --instance
// below take it, so that outputs, records and hashes hold the listed name.
std::string ListedInstanceName(const std::string& argument);

// The largest count of jobs or machines of a bundled instance (ta71 ... ta80
// have 100 jobs): what is read where nothing is run.
constexpr int kLargestBundledCount = kMaxClassicCount;

// The parts of an --instance argument FILE#NAME: the collection's path and
// the instance's name, when the argument is no path that exists and the part
// before its last '#' is one.
struct CollectionMember {
  std::string path;
  std::string name;  // "*" for every instance
};
std::optional<CollectionMember> CollectionMemberOf(const std::string& argument);

// What --instance names: a path that exists is read in whichever form it is
// (instance_forms.h; a path wins over a bundled name), FILE#NAME is the
// instance NAME of the collection FILE; otherwise the bundled instance of
// that name, or else the instance of the large set of that name
// (large_instances.h), whatever the case of its letters (ListedInstanceName).
// A collection of more than one instance is refused given whole, with the
// names it holds. Raises ProblemFormatError for a file
// that is not a proper problem (a problem data file of the window's form
// saying so: form_hints.h), and for a name that is neither a file, an
// instance of a collection, a bundled instance nor one of the large set.
// Problems of 1 to max_count jobs and machines are read (kAnyProblemSize:
// any; the default is what the window holds).
struct ChosenInstance {
  // The bundled or large-set instance's name, the name in the collection for
  // FILE#NAME, or the file's (see ProblemNameOfPath).
  std::string name;
  LoadedProblem problem;
  std::optional<MakespanBounds> bounds;  // known for bundled and large-set instances
  InstanceForm form = InstanceForm::Standard;
};
ChosenInstance ReadInstanceArgument(const std::string& given, int max_count = kMaxJobs);

// The instances an --instance argument of an experiment stands for: the
// argument itself (a bundled name as listed: ListedInstanceName), or for
// FILE#* every instance of the collection FILE in file order, as FILE#NAME.
// Raises ProblemFormatError when FILE cannot be read or is no collection.
std::vector<std::string> ExpandInstanceArgument(const std::string& argument);

// corvane-batch --list-instances: a line per bundled instance with its
// name, jobs, machines, lower and upper bound, closed or open, and whether it
// fits Corvane's 50 x 50; then kInstanceAttribution. With the large set
// (--list-instances --all), its instances' lines follow the bundled ones,
// the names' column as wide as the longest name, and its attribution
// follows the bundled one.
void WriteInstanceList(std::ostream& out, const LargeInstanceSet* large = nullptr);
