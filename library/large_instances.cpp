/*
 * Finds a folder of problem files beside the running program, reads its table of names, sizes and
 * bounds, and loads single problems from it. The folder is worked out from the program's own path,
 * and the table found there is read once per process and kept in a static. A name looked up in
 * that table leads to a problem file, whose size must then agree with the table.
 */
#include "library/large_instances.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "library/text_input.h"
#include "platform/printable.h"

#ifndef CORVANE_LARGE_SET_FROM_PROGRAMS
#error "the build gives the large set's folder relative to the programs' folder"
#endif

// The result points into the instances vector, so it is good only while the set lives and the
// vector is not changed.
const LargeInstance* LargeInstanceSet::Find(std::string_view name) const {
  for (const LargeInstance& instance : instances)
    if (instance.name == name) return &instance;
  return nullptr;
}

std::string LargeInstanceSet::PathOf(const LargeInstance& instance) const {
  return folder + "/" + instance.name + ".txt";
}

// Works on the text of the path alone. With a relative folder of "../data", "/opt/bin/prog" gives
// "/opt/bin/../data", which becomes "/opt/data".
std::string LargeInstanceFolderFor(const std::string& program) {
  const std::filesystem::path programs = std::filesystem::path(program).parent_path();
  return (programs / CORVANE_LARGE_SET_FROM_PROGRAMS).lexically_normal().string();
}

std::string LargeInstanceFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // The empty string makes ReadLargeInstanceSet return nothing instead of looking for
  // "/bounds.tsv" at the root.
  return error ? std::string() : LargeInstanceFolderFor(program.string());
}

std::optional<LargeInstanceSet> ReadLargeInstanceSet(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  const std::string table = folder + "/bounds.tsv";
  std::error_code error;
  // With an error code passed in, a failed lookup does not throw but counts as a missing table.
  if (!std::filesystem::exists(table, error)) return std::nullopt;
  LargeInstanceSet set{folder, {}, {}};
  for (const BoundsRow& row : ReadBoundsTsv(table))
    set.instances.push_back({row.name, row.jobs, row.machines, row.bounds});
  if (const std::string attribution = folder + "/ATTRIBUTION"; std::filesystem::exists(attribution, error))
    set.attribution = ReadFileText(attribution, {1024, 64 * 1024});
  return set;
}

const LargeInstanceSet* InstalledLargeInstanceSet() {
  static std::once_flag once;
  static std::optional<LargeInstanceSet> set;
  static std::string error;
  // The error is caught inside the call because call_once would run again after an exception.
  // Keeping the message makes the first InputError final, and each later call raises it anew.
  std::call_once(once, [] {
    try {
      set = ReadLargeInstanceSet();
    } catch (const InputError& e) {
      error = e.what();
    }
  });
  if (!error.empty()) throw InputError(error);
  return set ? &*set : nullptr;
}

const LargeInstance* LargeInstanceNamed(const std::string& argument) {
  struct stat info;
  // errno is read only after stat has failed. Only "no such file" leads on to the set; another
  // failure, such as a folder that may not be searched, still counts as a path.
  if (argument.find('/') != std::string::npos || ::stat(argument.c_str(), &info) == 0 || errno != ENOENT)
    return nullptr;
  const LargeInstanceSet* set = InstalledLargeInstanceSet();
  return set ? set->Find(argument) : nullptr;
}

LoadedProblem ReadLargeInstance(const LargeInstanceSet& set, const LargeInstance& instance, int max_count) {
  const std::string path = set.PathOf(instance);
  std::string text;
  try {
    // Read here under the widest limits, with the error turned into the promised type;
    // ReadStandardText then applies the limits of max_count to the same text.
    text = ReadFileText(path, ProblemTextLimits(kAnyProblemSize));
  } catch (const InputError& e) {
    throw ProblemFormatError(e.what());
  }
  LoadedProblem problem = ReadStandardText(text, instance.name, max_count);
  // Each count is compared by itself, so a 10 x 20 file listed as 20 x 10 is refused.
  if (problem.jobs != instance.jobs || problem.machines != instance.machines)
    throw ProblemFormatError(Printable(path) + " holds " + std::to_string(problem.jobs) + " x " +
                             std::to_string(problem.machines) + ", not the " + std::to_string(instance.jobs) +
                             " x " + std::to_string(instance.machines) + " of " + Printable(set.folder) +
                             "/bounds.tsv");
  return problem;
}
