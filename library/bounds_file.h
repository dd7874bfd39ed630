// Bounds from a file in place of those Corvane carries: a bounds table with
// the columns of bounds.tsv (bounds_tsv.h), or the ScheduleOpt benchmarks'
// jobshop/solutions/bks.json as published: a JSON array of an object per
// instance with "instance", "size" ("20 x 15"), "type", "lower_bound",
// "upper_bound" and the records behind the bounds, "lb_data" and "ub_data"
// (arrays of objects with "value" and "date"; older files hold them as
// "history": {"lb": [...], "ub": [...]}). bks.json names Taillard's
// instances "ta01js" ... "ta80js".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/bounds_tsv.h"
#include "library/large_instances.h"

// The date of the ScheduleOpt record that the bounds Corvane carries (bundled
// and of the large set) are a snapshot of.
inline constexpr std::string_view kCarriedBoundsDate = "2026-08-19";

struct FileBounds {
  std::string name;  // as Corvane names the instance ("ta01" for bks.json's "ta01js")
  MakespanBounds bounds{};
  // "YYYY-MM-DD": the newest record of lb_data (ub_data) with the bound's
  // value; empty where the file gives none (a bounds table never does).
  std::string lower_date;
  std::string upper_date;
  long long line = 0;  // where the instance's entry stands in the file
};

enum class BoundsFileForm { Table, ScheduleOpt };

struct BoundsFile {
  std::string path;
  BoundsFileForm form = BoundsFileForm::Table;
  std::vector<FileBounds> instances;  // instances Corvane carries, in file order
  // bks.json's job-shop instances that Corvane does not carry (the largest of
  // Da Col and Teppan's, 1000 x 1000), passed over; its entries of other
  // problems ("type" other than "jobshop") are passed over unnamed.
  std::vector<std::string> not_carried;

  const FileBounds* Find(std::string_view name) const;
};

// "bounds table" or "bks.json": the file's form in messages and outputs.
const char* BoundsFileFormName(BoundsFileForm form);

// Reads the file: bks.json when its first byte other than a blank is '[' or
// '{', else a bounds table. Every instance a bounds table names, and every
// job-shop instance of bks.json but those Corvane does not carry, must be a
// bundled instance or one of the large set (given or null), of the size
// Corvane has it; a lower bound above the upper, a bound that is no whole
// number from 1 to 2147483647 and an instance named twice are refused too.
// Raises InputError, saying "FILE:LINE: ...", for the first such entry, for
// a file that is no proper table or JSON, and for one that cannot be read.
// The bytes read are put in kept when it is given, so that a file read once
// (a pipe) can be handed on.
BoundsFile ReadBoundsFile(const std::string& path, const LargeInstanceSet* large,
                          std::string* kept = nullptr);

// The bounds a bundled or large-set instance is measured against, and where
// they come from.
struct KnownBounds {
  MakespanBounds bounds{};
  std::string source;      // kBundledBoundsSource, kLargeSetBoundsSource or the bounds file's path
  std::string lower_date;  // YYYY-MM-DD, or empty where not known
  std::string upper_date;
};
inline constexpr std::string_view kBundledBoundsSource = "bundled";
inline constexpr std::string_view kLargeSetBoundsSource = "large set";

// The file's bounds of the instance when it names it, else those Corvane
// carries (dated kCarriedBoundsDate); nothing for a name that is neither a
// bundled instance nor one of the large set.
std::optional<KnownBounds> KnownBoundsOf(std::string_view name, const BoundsFile* file,
                                         const LargeInstanceSet* large);

// corvane-batch bounds --compare FILE: what the file changes against the
// bounds Corvane carries. A heading naming both and how many of the
// instances the file names change; a line per instance whose bounds differ
// (old and new lower and upper bound, the file's dates, and "now closed", or
// "looser" where a bound of the file is weaker than the one carried: an older
// record); then the instances the file names that Corvane does not carry.
std::string BoundsComparisonText(const BoundsFile& file, const LargeInstanceSet* large);
