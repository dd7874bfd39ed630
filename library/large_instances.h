// The large set: Da Col and Teppan's instances of up to 1000 x 100 and
// 100 x 1000, installed as data beside the programs, not compiled in: a
// standard-form file NAME.txt per instance and bounds.tsv (bounds_tsv.h) in
// share/corvane/instances-large/ under the install prefix. The build tree
// holds the same folder at the same place relative to its programs, so that
// the built programs and the tests find it as the installed ones do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "init/capacity.h"
#include "library/bounds_tsv.h"
#include "library/standard_form.h"

struct LargeInstance {
  std::string name;  // "tai_100_100_1"
  int jobs = 0;
  int machines = 0;
  MakespanBounds bounds{};

  // Whether the window holds it (the ten of 10 x 10 only).
  bool Fits() const { return jobs <= kMaxJobs && machines <= kMaxMachines; }
};

struct LargeInstanceSet {
  std::string folder;
  std::vector<LargeInstance> instances;  // in the order of bounds.tsv
  std::string attribution;               // the folder's ATTRIBUTION: where the set comes from

  // The instance of that name, exactly as listed, or null.
  const LargeInstance* Find(std::string_view name) const;
  // Its standard-form file.
  std::string PathOf(const LargeInstance& instance) const;
};

// The large set's folder for the program at that path: the install's data
// folder (share/corvane/instances-large) as seen from the folder of programs
// (bin), beside the one that holds the program.
std::string LargeInstanceFolderFor(const std::string& program);

// The same for the running program (its path read from /proc/self/exe, links
// followed); empty when that path cannot be read.
std::string LargeInstanceFolder();

// The set as the folder's bounds.tsv lists it, with its ATTRIBUTION, or
// nothing when the folder has no bounds.tsv (the set is not installed).
// Raises InputError when either is there but cannot be read, or bounds.tsv
// is no proper bounds table.
std::optional<LargeInstanceSet> ReadLargeInstanceSet(const std::string& folder = LargeInstanceFolder());

// The set installed beside the running program (ReadLargeInstanceSet of
// LargeInstanceFolder), read once: null when it is not installed. Raises the
// InputError of that reading each time it is asked.
const LargeInstanceSet* InstalledLargeInstanceSet();

// The instance of the installed set that an --instance argument names: none
// for an argument with a '/' in it or a path that is there (a path wins over
// a name, as for the bundled instances), nor for a name the set has not.
// Raises InputError as InstalledLargeInstanceSet.
const LargeInstance* LargeInstanceNamed(const std::string& argument);

// The instance's problem from its file, read by the standard-form reader with
// 1 to max_count jobs and machines (kAnyProblemSize: any; the default is what
// the window holds) and named after the instance in messages. Raises
// ProblemFormatError for a file that cannot be read, is no proper problem, is
// larger than max_count or is not of the size bounds.tsv gives.
LoadedProblem ReadLargeInstance(const LargeInstanceSet& set, const LargeInstance& instance,
                                int max_count = kMaxJobs);
