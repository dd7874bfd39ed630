// Turns a chromosome into a schedule: each operation, in chromosome order,
// goes into the earliest idle gap of its machine that holds it and does not
// start before its job is ready, or else after the machine's last operation.
#pragma once

#include <cstdint>
#include <vector>

#include "init/capacity.h"

class TJspProblem;
struct ScheduleEntry;

// Decodes the problem's JobNum x MachineNum genes into MachineSchedule and
// JobSchedule and returns the makespan. Sets JspProblem's two counters as
// they stand after the last placement. CurrentDecoder().Decode(chromosome).
// Raises Exception "問題の記述が正しくありません" rather than touch its tables
// for a problem or chromosome it cannot hold (beyond 50 x 50, a machine number
// outside the problem, more than 50 operations on a machine, a negative time,
// or a job number that is not the problem's or occurs too often).
std::int32_t DecodeSchedule(const std::int32_t* chromosome);

// Where a decoder's Decode writes the schedule.
enum class ScheduleTables {
  kWindow,  // the process's MachineSchedule and JobSchedule, and the problem's counters
  kOwn,     // a table of its own, by job (JobEntries)
};

// The decoder of one problem, for many chromosomes of it: reads and checks
// the problem once, when it is made, and finds a makespan without writing
// any table. The problem must stay as it was while the decoder is used. Each
// decoder has working rows of its own, so decoders of different runs may
// decode at the same time; one decoder decodes one chromosome at a time.
class ScheduleDecoder {
 public:
  // Raises Exception as DecodeSchedule does for a problem it cannot hold:
  // the window's tables hold 50 jobs and machines and 50 operations on a
  // machine; a decoder with tables of its own holds a problem of any size
  // whose total processing time is a 32-bit makespan.
  explicit ScheduleDecoder(const TJspProblem& problem, ScheduleTables tables = ScheduleTables::kWindow);
  ScheduleDecoder(const ScheduleDecoder&) = delete;
  ScheduleDecoder& operator=(const ScheduleDecoder&) = delete;

  // Whether the chromosome is one it can decode: JobNum x MachineNum genes,
  // each job's number occurring MachineNum times.
  bool Holds(const std::int32_t* chromosome) const;
  // The makespan of the chromosome; writes no table and no counter. The
  // chromosome must be one it holds, as every row the GA builds is: only
  // DecodeSchedule checks a chromosome (debug builds assert it here).
  std::int32_t Makespan(const std::int32_t* chromosome);
  // The makespans of two chromosomes, decoded side by side: faster than one
  // after the other (measured on ft10, 30 x 20, 50 x 20 and 50 x 50).
  void Makespans(const std::int32_t* a, const std::int32_t* b, std::int32_t& of_a, std::int32_t& of_b);
  // Decodes a chromosome it holds into its tables: as DecodeSchedule does
  // for the window's (JspProblem's counters included), else into its own.
  std::int32_t Decode(const std::int32_t* chromosome);
  // A decoder with tables of its own: the schedule of its last Decode, entry
  // j x MachineNum + k for operation k of job j (Other is its machine).
  const std::vector<ScheduleEntry>& JobEntries() const { return own_job_entries_; }
  // A number of its own, different for every decoder made: a decoder made
  // for a changed problem has another than the one before.
  std::uint64_t Serial() const { return serial_; }

 private:
  // Decodes kLanes chromosomes, giving their makespans: in rows of kSlots
  // slots each (0: slots_), testing kWindow blocks at a row's end.
  template <bool kTables, int kWindow, int kLanes, int kSlots>
  void Place(const std::int32_t* const* chromosomes, std::int32_t* makespans);
  // Place in the problem's layout and window.
  template <bool kTables, int kLanes>
  void PlaceAll(const std::int32_t* const* chromosomes, std::int32_t* makespans);

  static constexpr int kMostLanes = 2;  // chromosomes decoded side by side
  struct Operation {
    std::int32_t time, machine;
    std::int32_t* row;         // its machine's row, in lane 0
    ScheduleEntry* job_entry;  // where its entry goes in the job table
  };

  ScheduleTables tables_;
  std::uint64_t serial_;
  int jobs_, machines_;
  int window_;                      // blocks of four slots tested at the end of a row
  bool fixed_layout_;               // rows of the layout of every problem within the window's room
  std::ptrdiff_t slots_;            // slots of each of a row's three arrays
  std::ptrdiff_t lane_span_;        // the rows of one lane, in whole numbers
  std::vector<std::int32_t> rows_;  // the machine rows of the decodes under way, lane by lane
  // Operation k of job j at j x MachineNum + k, and per lane and job its
  // ready time, then the index of its next operation: inside the decoder
  // for the problems of the fixed layout, where the one register that
  // reaches the decoder reaches them too; else sized to the problem.
  Operation window_operations_[kMaxGenes];
  std::int32_t window_progress_[2 * kMostLanes * kMaxJobs];
  std::vector<Operation> sized_operations_;
  std::vector<std::int32_t> sized_progress_;
  std::vector<ScheduleEntry> own_job_entries_;  // the own table, by job
};

// The decoder of JspProblem as it stands, for the window's tables: made when
// first asked for and made again whenever the problem's size, machines or
// times have changed since. Raises Exception as DecodeSchedule does for a
// problem it cannot hold.
ScheduleDecoder& CurrentDecoder();
