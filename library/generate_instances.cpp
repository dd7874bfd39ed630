// Build step: checks library/instances/ and turns it into the bundled
// instance table (a C++ source) and a problem data file per instance.
//
//   generate_instances INSTANCES_DIR TABLE.cpp DATA_DIR
//
// Every instance of bounds.tsv is read by the standard-form reader (sizes up
// to 100, so that ta71 ... ta80 are read too) and must have the size the
// table gives; the bounds must be ordered and "closed" exactly when equal.
// Each output file is written whole or not at all.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "library/standard_form.h"
#include "library/text_input.h"
#include "platform/output_files.h"
#include "platform/printable.h"

namespace {

// Compared as a whole, tabs included, so a renamed or reordered column stops the build.
constexpr const char* kBoundsHeader = "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus";
// The limit given to the standard-form reader, in place of the smaller one a run has.
constexpr int kLargestInstance = 100;

// One line of bounds.tsv with the file it names; the text is what gets bundled, the problem is
// what the data file is made from.
struct Entry {
  std::string name;
  int jobs, machines, lower, upper;
  bool closed;
  std::string text;  // the standard-form file
  LoadedProblem problem;
};

// Carries a finished message; main prints it and returns 1.
class BuildError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gives each line a "\n" back, so the text ends in a newline even when the file's last line has
// none.
std::string ReadText(const std::string& path) {
  std::string text;
  ReadFileLines(path, {kMaxStandardLine, kMaxStandardText}, [&](long long, std::string_view line) {
    text.append(line).append("\n");
    return true;
  });
  return text;
}

// Keeps empty fields: "a\t\tb" gives "a", "" and "b". The check for 6 fields depends on this,
// since a missing value must not move the later ones up.
std::vector<std::string> Split(std::string_view line, char separator) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t at = line.find(separator);
    fields.emplace_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

int Count(const std::string& field, const std::string& where) {
  // Nine digits reach 999999999 at most, which fits an int, so stoi cannot overflow. Signs, blanks
  // and an empty field are refused here as well.
  if (field.empty() || field.size() > 9 || field.find_first_not_of("0123456789") != std::string::npos)
    throw BuildError(where + ": '" + Printable(field) + "' is not a whole number");
  return std::stoi(field);
}

// Checks each line against the instance's own file and keeps the table's order, which becomes the
// order of the bundled table. The first defect ends the build with the table's line number in the
// message.
std::vector<Entry> ReadInstances(const std::string& folder) {
  std::vector<Entry> entries;
  const std::string table = folder + "/bounds.tsv";
  ReadFileLines(table, {1024, 0}, [&](long long number, std::string_view line) {
    const std::string where = table + ":" + std::to_string(number);
    if (number == 1) {
      if (line != kBoundsHeader) throw BuildError(where + ": expected the header " + kBoundsHeader);
      return true;
    }
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 6) throw BuildError(where + ": expected 6 fields separated by tabs");
    // The status is still unchecked here: any word but "closed" gives false until the test below
    // refuses what is not "open". Text and problem are filled in once the line itself has passed.
    Entry entry{fields[0],
                Count(fields[1], where),
                Count(fields[2], where),
                Count(fields[3], where),
                Count(fields[4], where),
                fields[5] == "closed",
                "",
                {}};
    // The name goes unescaped into file paths and into a C++ string literal, which letters and
    // digits cannot break.
    if (entry.name.empty() ||
        entry.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
      throw BuildError(where + ": '" + Printable(entry.name) + "' is not an instance name");
    if (fields[5] != "closed" && fields[5] != "open") throw BuildError(where + ": status is closed or open");
    // 55 and 55 must be closed, 50 and 55 must be open; 55 and 50 fit neither status.
    if (entry.lower > entry.upper || entry.closed != (entry.lower == entry.upper))
      throw BuildError(where + ": bounds " + fields[3] + " and " + fields[4] + " do not fit the status " +
                       fields[5]);
    // A second entry of the same name would overwrite the first one's data file, and a search by
    // name would stop at the first.
    for (const Entry& earlier : entries)
      if (earlier.name == entry.name) throw BuildError(where + ": " + entry.name + " is listed twice");
    const std::string file = folder + "/" + entry.name + ".txt";
    entry.text = ReadText(file);
    // Parses the very text that goes into the table, so the size is checked on what is bundled.
    entry.problem = ReadStandardText(entry.text, file, kLargestInstance);
    if (entry.problem.jobs != entry.jobs || entry.problem.machines != entry.machines)
      throw BuildError(where + ": " + file + " holds " + std::to_string(entry.problem.jobs) + " x " +
                       std::to_string(entry.problem.machines) + ", not " + fields[1] + " x " + fields[2]);
    entries.push_back(std::move(entry));
    return true;
  });
  return entries;
}

// The text as a C++ string literal, a line per line of it.
std::string Literal(std::string_view text) {
  std::string literal;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The line keeps its "\n", so remove_prefix below moves on even over a blank line and the loop
    // ends.
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    literal += "\n    \"";
    // Unsigned, so that bytes from 0x80 compare as large values and print as three octal digits.
    for (unsigned char c : line) {
      if (c == '\\' || c == '"') {
        literal += '\\';
        literal += char(c);
      } else if (c == '\n') {
        literal += "\\n";
      } else if (c < 0x20 || c >= 0x7F) {
        char octal[8];
        // An octal escape ends after three digits, so a digit that follows in the text stays a
        // character of its own: byte 0xE9 before "1" gives "\3511". A hexadecimal escape would
        // take in the "1".
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        literal += octal;
      } else {
        literal += char(c);
      }
    }
    literal += '"';
    text.remove_prefix(line.size());
  }
  // An empty text still needs a literal, or the generated definition would have nothing after its
  // "=".
  return literal.empty() ? "\"\"" : literal;
}

// Writes each text as an array of its own, kText0, kText1 and so on, then the table that refers to
// them by the same index.
std::string TableSource(const std::vector<Entry>& entries, const std::string& attribution) {
  std::string source =
      "// Generated by generate_instances from library/instances/; edit those files, not this one.\n"
      "#include \"library/bundled_instances.h\"\n\nnamespace {\n\n";
  for (std::size_t i = 0; i < entries.size(); ++i)
    source += "constexpr char kText" + std::to_string(i) + "[] =" + Literal(entries[i].text) + ";\n";
  source += "\nconstexpr BundledInstance kInstances[] = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const std::string text = "kText" + std::to_string(i);
    // The values follow the field order of BundledInstance and MakespanBounds, so a change to
    // those structs needs one here. "sizeof kText0 - 1" leaves out the terminating null.
    source += "    {\"" + e.name + "\", " + std::to_string(e.jobs) + ", " + std::to_string(e.machines) +
              ", {" + std::to_string(e.lower) + ", " + std::to_string(e.upper) + ", " +
              (e.closed ? "true" : "false") + "}, {" + text + ", sizeof " + text + " - 1}},\n";
  }
  source += "};\n\n}  // namespace\n\n";
  source += "std::span<const BundledInstance> BundledInstances() { return kInstances; }\n\n";
  // A const at namespace scope would be local to the generated source; the extern declaration in
  // the included header makes it visible to the rest of the program.
  source += "const std::string_view kInstanceAttribution =" + Literal(attribution) + ";\n";
  return source;
}

// The collections of the instances, by the start of their names, and where
// each comes from.
constexpr std::pair<const char*, const char*> kCollections[] = {{"abz", "Adams, Balas, Zawack 1988"},
                                                                {"ft", "Fisher, Thompson 1963"},
                                                                {"la", "Lawrence 1984"},
                                                                {"orb", "Applegate, Cook 1991"},
                                                                {"swv", "Storer, Wu, Vaccari 1992"},
                                                                {"yn", "Yamada, Nakano 1992"},
                                                                {"ta", "Taillard 1993"}};

// The data file's first line, which the window's reader skips (it reads only
// what stands in brackets): the instance's name, size, bounds and source.
std::string Heading(const Entry& e) {
  const char* source = nullptr;
  // No prefix in the table begins another, so at most one matches and the order of the table does
  // not matter. A new collection must keep to that.
  for (const auto& [prefix, collection] : kCollections)
    if (e.name.starts_with(prefix)) source = collection;
  if (!source) throw BuildError(e.name + ": the collection it comes from is not known");
  // The text must hold no '[', since ReadProblemFile starts a row at each one.
  return e.name + ": " + std::to_string(e.jobs) + " jobs x " + std::to_string(e.machines) +
         " machines, makespan bounds " + std::to_string(e.lower) + " to " + std::to_string(e.upper) + " (" +
         (e.closed ? "closed: the optimum" : "open") + "); instance from " + source +
         ", bounds from the ScheduleOpt benchmarks (CC BY-SA 4.0, see ATTRIBUTION)\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: generate_instances INSTANCES_DIR TABLE.cpp DATA_DIR\n";
    return 2;
  }
  const std::string folder = argv[1], table = argv[2], data = argv[3];
  try {
    // Reading and checking are finished for the whole table before the first file is written.
    const std::vector<Entry> entries = ReadInstances(folder);
    for (const Entry& entry : entries)
      WriteOutputFile(data + "/" + entry.name + ".dat",
                      Heading(entry) + ProblemDataText(entry.problem.Instance()));
    // Written last, so a new table appears only after the data files have been written.
    WriteOutputFile(table, TableSource(entries, ReadText(folder + "/ATTRIBUTION")));
  } catch (const std::exception& e) {
    std::cerr << "generate_instances: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
