#include "library/bundled_instances.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "library/chart_names.h"
#include "platform/printable.h"

const BundledInstance* FindBundledInstance(std::string_view name) {
  for (const BundledInstance& instance : BundledInstances())
    if (instance.name == name) return &instance;
  return nullptr;
}

LoadedProblem ReadBundledInstance(const BundledInstance& instance) {
  return ReadStandardText(instance.text, instance.name);
}

namespace {

bool NoSuchPath(const std::string& argument) {
  struct stat info;
  return ::stat(argument.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

const BundledInstance* BundledInstanceNamed(const std::string& argument) {
  return NoSuchPath(argument) ? FindBundledInstance(argument) : nullptr;
}

ChosenInstance ReadInstanceArgument(const std::string& argument) {
  if (const BundledInstance* instance = BundledInstanceNamed(argument))
    return {instance->name, ReadBundledInstance(*instance), instance->bounds};
  // A name with a folder in it is plainly meant as a path: the reader says it is missing.
  if (argument.find('/') == std::string::npos && NoSuchPath(argument))
    throw ProblemFormatError("no file or bundled instance named '" + Printable(argument) +
                             "' (corvane-batch --list-instances lists the bundled ones)");
  return {ProblemNameOfPath(argument), ReadStandardInstance(argument), std::nullopt};
}

void WriteInstanceList(std::ostream& out) {
  out << "instance  jobs  machines  lower  upper  status  fits " << kMaxJobs << "x" << kMaxMachines << "\n";
  for (const BundledInstance& instance : BundledInstances()) {
    char line[96];
    std::snprintf(line, sizeof line, "%-8s %5d %9d %6d %6d  %-6s  %s\n", instance.name, instance.jobs,
                  instance.machines, instance.bounds.lower, instance.bounds.upper,
                  instance.bounds.closed ? "closed" : "open", instance.Fits() ? "yes" : "no");
    out << line;
  }
  out << "\n" << kInstanceAttribution;
}
