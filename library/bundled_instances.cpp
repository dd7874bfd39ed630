/*
 * Resolves an --instance argument to a problem, trying a fixed order: the bundled table,
 * FILE#NAME, the large set, and last a plain file. ReadInstanceArgument first passes the argument
 * through ListedInstanceName, so the exact comparisons after it see the listed spelling. Each step
 * asks NoSuchPath again instead of keeping a result, which is how an existing path comes before a
 * name. ExpandInstanceArgument turns FILE#* into arguments that ReadInstanceArgument can take one
 * at a time. Failures to read a file or the large set are rethrown there as ProblemFormatError.
 */
#include "library/bundled_instances.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "library/chart_names.h"
#include "library/form_hints.h"
#include "platform/nearest_name.h"
#include "platform/printable.h"

// Compares exactly, letter case included. The pointer returned leads into the table itself, so the
// caller does not own it.
const BundledInstance* FindBundledInstance(std::string_view name) {
  for (const BundledInstance& instance : BundledInstances())
    if (instance.name == name) return &instance;
  return nullptr;
}

LoadedProblem ReadBundledInstance(const BundledInstance& instance, int max_count) {
  return ReadStandardText(instance.text, instance.name, max_count);
}

namespace {

// Nothing at the path: none there, a name longer than the system takes, or
// a file where a folder of it would be.
bool NoSuchPath(const std::string& argument) {
  struct stat info;
  // Any other failure, such as a folder that may not be searched, counts as a path being there, so
  // the argument goes on to the file reader and not to the names. A link whose target is gone
  // gives ENOENT and counts as nothing.
  return ::stat(argument.c_str(), &info) != 0 &&
         (errno == ENOENT || errno == ENAMETOOLONG || errno == ENOTDIR);
}

}  // namespace

const BundledInstance* BundledInstanceNamed(const std::string& argument) {
  return NoSuchPath(argument) ? FindBundledInstance(argument) : nullptr;
}

std::string ListedInstanceName(const std::string& argument) {
  if (argument.find('/') != std::string::npos || !NoSuchPath(argument)) return argument;
  // The form of std::equal with both ends is false for unequal lengths, so "la0" does not match
  // "la01". The casts are needed because std::tolower is undefined for negative char values other
  // than EOF.
  const auto same = [&](std::string_view name) {
    return std::equal(name.begin(), name.end(), argument.begin(), argument.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  // A bundled match returns before the large set is asked for, so bundled names work even where
  // that set cannot be read.
  for (const BundledInstance& instance : BundledInstances())
    if (same(instance.name)) return instance.name;
  try {
    if (const LargeInstanceSet* large = InstalledLargeInstanceSet())
      for (const LargeInstance& instance : large->instances)
        if (same(instance.name)) return instance.name;
  } catch (const InputError&) {
    // The reader of the argument reads the set again and says why it cannot.
  }
  return argument;
}

std::optional<CollectionMember> CollectionMemberOf(const std::string& argument) {
  // The last '#' splits, so "a#b.txt#la01" gives the path "a#b.txt" and the name "la01". A file
  // whose own name holds a '#' is not split, as the whole argument is looked for first.
  const std::size_t hash = argument.rfind('#');
  if (hash == std::string::npos || !NoSuchPath(argument)) return std::nullopt;
  CollectionMember member{argument.substr(0, hash), argument.substr(hash + 1)};
  // "#la01" has no path and stays an ordinary name. "set.txt#" passes with an empty name, which
  // ReadMember then refuses.
  if (member.path.empty() || NoSuchPath(member.path)) return std::nullopt;
  return member;
}

namespace {

std::string InstanceNames(const InstanceFile& file) {
  std::string names;
  for (const NamedProblem& instance : file.instances)
    names += (names.empty() ? "" : ", ") + PrintableExcerpt(instance.name);
  return names;
}

// The collection the file is; refused naming the form it is in instead.
InstanceFile ReadCollection(const std::string& path, const std::string& argument, int max_count) {
  // The form decides, not the count: a collection of a single instance passes.
  InstanceFile file = ReadInstanceFile(path, max_count);
  if (file.form != InstanceForm::Collection)
    throw ProblemFormatError(PrintablePath(argument) + ": " + PrintablePath(path) + " is in the " +
                             InstanceFormName(file.form) + " form, not a collection of instances; give " +
                             PrintablePath(path) + " alone");
  return file;
}

ChosenInstance ReadMember(const CollectionMember& member, const std::string& argument, int max_count) {
  InstanceFile file = ReadCollection(member.path, argument, max_count);
  // Case matters here, unlike for bundled names. The first match is the only one, since the
  // collection parser refuses a name given twice.
  for (NamedProblem& instance : file.instances)
    if (instance.name == member.name)
      return {instance.name, std::move(instance.problem), std::nullopt, InstanceForm::Collection};
  throw ProblemFormatError(PrintablePath(argument) + ": " + PrintablePath(member.path) +
                           " holds no instance named '" + PrintableExcerpt(member.name) + "'; it holds " +
                           InstanceNames(file));
}

// The file in whichever instance form it is; a problem data file of the
// window's form, which none reads, is refused saying so.
InstanceFile ReadInstanceOrDataFile(const std::string& path, int max_count) {
  // The text is read once and kept, so that after a failed reading the same text can be looked at
  // for the window's form.
  std::string text;
  try {
    text = ReadFileText(path, ProblemTextLimits(max_count));
  } catch (const InputError& e) {
    throw ProblemFormatError(e.what());
  }
  try {
    return ReadInstanceText(text, path, max_count);
  } catch (const ProblemFormatError&) {
    if (const std::optional<std::string> hint = ProblemDataGivenAsInstance(text, path))
      throw ProblemFormatError(*hint);
    throw;
  }
}

}  // namespace

ChosenInstance ReadInstanceArgument(const std::string& given, int max_count) {
  const std::string argument = ListedInstanceName(given);
  if (const BundledInstance* instance = BundledInstanceNamed(argument))
    return {instance->name, ReadBundledInstance(*instance, max_count), instance->bounds,
            InstanceForm::Standard};
  if (const std::optional<CollectionMember> member = CollectionMemberOf(argument)) {
    // One problem is returned here, so "*" has no meaning; without this check ReadMember would
    // look for an instance of that very name.
    if (member->name == "*")
      throw ProblemFormatError(PrintablePath(argument) +
                               ": every instance of a collection is taken in an experiment (--out DIR)");
    return ReadMember(*member, argument, max_count);
  }
  // A name with a folder in it is plainly meant as a path: the reader says it is missing.
  if (argument.find('/') == std::string::npos && NoSuchPath(argument)) {
    const LargeInstanceSet* large = nullptr;
    // ListedInstanceName passes over this failure; here it is reported, as the name might be one
    // of the set's.
    try {
      large = InstalledLargeInstanceSet();
    } catch (const InputError& e) {
      throw ProblemFormatError(e.what());
    }
    if (large)
      if (const LargeInstance* instance = large->Find(argument))
        return {instance->name, ReadLargeInstance(*large, *instance, max_count), instance->bounds,
                InstanceForm::Standard};
    std::vector<std::string> names;
    for (const BundledInstance& bundled : BundledInstances()) names.emplace_back(bundled.name);
    if (large)
      for (const LargeInstance& instance : large->instances) names.push_back(instance.name);
    // Lowered so that "LAO1" is measured against "la01" as "lao1", not as a word of other letters.
    std::string lower = argument;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string meant = NearestName(lower, names);
    throw ProblemFormatError("no file or bundled instance named '" + PrintablePath(argument) + "'" +
                             (meant.empty() ? "" : "; did you mean " + meant + "?") +
                             " (corvane-batch --list-instances lists the bundled ones)");
  }
  // Reached for a path that exists and for a missing one with a '/' in it, whose error then comes
  // from the reader.
  InstanceFile file = ReadInstanceOrDataFile(argument, max_count);
  if (file.instances.size() > 1)
    throw ProblemFormatError(PrintablePath(argument) + " is a collection of " +
                             std::to_string(file.instances.size()) + " instances (" + InstanceNames(file) +
                             "): choose one with " + PrintablePath(argument) +
                             "#NAME, or in an experiment every one with " + PrintablePath(argument) + "#*");
  // At least one instance is there, as a collection without an "instance" line is refused. A
  // collection of one takes the file's name here, not its instance's.
  return {ProblemNameOfPath(argument), std::move(file.instances.front().problem), std::nullopt, file.form};
}

std::vector<std::string> ExpandInstanceArgument(const std::string& argument) {
  const std::optional<CollectionMember> member = CollectionMemberOf(argument);
  if (!member || member->name != "*") return {ListedInstanceName(argument)};
  std::vector<std::string> arguments;
  // Read with the larger limit, so that an instance too big for a run does not stop the others
  // from being listed. The range is a member of the temporary file, which keeps that temporary
  // alive until the loop ends.
  for (const NamedProblem& instance : ReadCollection(member->path, argument, kLargestBundledCount).instances)
    arguments.push_back(member->path + "#" + instance.name);
  return arguments;
}

namespace {

void WriteListLine(std::ostream& out, int width, const char* name, int jobs, int machines,
                   const MakespanBounds& bounds, bool fits) {
  // A name of 64 characters and four numbers of 10 digits make 122 characters and a NUL, within
  // the 128.
  char line[128];
  // The widths follow the heading in WriteInstanceList: "  jobs" takes six columns, as a blank and
  // %5d do. Change the two together.
  std::snprintf(line, sizeof line, "%-*s %5d %9d %6d %6d  %-6s  %s\n", width, name, jobs, machines,
                bounds.lower, bounds.upper, bounds.closed ? "closed" : "open", fits ? "yes" : "no");
  out << line;
}

}  // namespace

void WriteInstanceList(std::ostream& out, const LargeInstanceSet* large) {
  // The names' column is as wide as "instance" and the longest name, one blank after.
  int width = 8;
  if (large)
    for (const LargeInstance& instance : large->instances) width = std::max(width, int(instance.name.size()));
  // The width starts at 8, the length of "instance", so the unsigned difference cannot wrap; a
  // longest name of 10 adds two blanks.
  out << std::string("instance").append(std::size_t(width) - 8, ' ')
      << "  jobs  machines  lower  upper  status  fits " << kMaxJobs << "x" << kMaxMachines << "\n";
  for (const BundledInstance& instance : BundledInstances())
    WriteListLine(out, width, instance.name, instance.jobs, instance.machines, instance.bounds,
                  instance.Fits());
  if (large)
    for (const LargeInstance& instance : large->instances)
      WriteListLine(out, width, instance.name.c_str(), instance.jobs, instance.machines, instance.bounds,
                    instance.Fits());
  out << "\n" << kInstanceAttribution;
  if (large) out << "\n" << large->attribution;
}
