// Turns a chromosome into a schedule: each operation, in chromosome order,
// goes into the earliest idle gap of its machine that holds it and does not
// start before its job is ready, or else after the machine's last operation.
#pragma once

#include <cstdint>

#include "init/capacity.h"

struct ScheduleEntry;

// Decodes the problem's JobNum x MachineNum genes into MachineSchedule and
// JobSchedule and returns the makespan. Sets JspProblem's two counters as
// they stand after the last placement. CurrentDecoder().Decode(chromosome).
// Raises Exception "問題の記述が正しくありません" rather than touch its tables
// for a problem or chromosome it cannot hold (beyond 50 x 50, a machine number
// outside the problem, more than 50 operations on a machine, a negative time,
// or a job number that is not the problem's or occurs too often).
std::int32_t DecodeSchedule(const std::int32_t* chromosome);

// The decoder of one problem, for many chromosomes of it: reads and checks
// JspProblem once, when it is made, and finds a makespan without writing any
// table. The problem must stay as it was while the decoder is used.
// Decoders share their working rows: one decodes at a time.
class ScheduleDecoder {
 public:
  // Raises Exception as DecodeSchedule does for a problem it cannot hold.
  ScheduleDecoder();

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
  // As DecodeSchedule, on this decoder's problem, for a chromosome it holds.
  std::int32_t Decode(const std::int32_t* chromosome);
  // A number of its own, different for every decoder made: a decoder made
  // for a changed problem has another than the one before.
  std::uint64_t Serial() const { return serial_; }

 private:
  // Decodes kLanes chromosomes, giving their makespans.
  template <bool kTables, int kWindow, int kLanes>
  void Place(const std::int32_t* const* chromosomes, std::int32_t* makespans);

  std::uint64_t serial_;
  int jobs_, machines_;
  int window_;  // blocks of four slots tested at the end of a row
  struct MachineRow;
  static constexpr int kMostLanes = 2;  // chromosomes decoded side by side
  // The rows of the decodes under way, for every decoder: those of lane l
  // from l x kMaxMachines.
  static MachineRow rows_[kMostLanes * kMaxMachines];
  struct Operation {
    std::int32_t time, machine;
    MachineRow* row;           // its machine's, in lane 0
    ScheduleEntry* job_entry;  // its entry in JobSchedule
  };
  Operation operation_[kMaxGenes];  // operation k of job j at j x MachineNum + k
  // The decode under way.
  std::int32_t ready_[kMostLanes][kMaxJobs];  // per job: the end of its last placed operation
  std::int32_t next_[kMostLanes][kMaxJobs];   // per job: the index of its next operation
};

// The decoder of JspProblem as it stands: made when first asked for and
// made again whenever the problem's size, machines or times have changed
// since. Raises Exception as DecodeSchedule does for a problem it cannot hold.
ScheduleDecoder& CurrentDecoder();
