#include "ga_loop/decode_schedule.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <limits>
#include <memory>

#include "init/jsp_problem.h"
#include "init/schedule_tables.h"
#include "init/texts.h"
#include "platform/exceptions.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

[[noreturn]] void Undecodable() { throw Exception(kProblemMalformedMessage); }

constexpr int kRowCapacity = sizeof(ScheduleRow::Entry) / sizeof(ScheduleEntry);

// Four slots of a machine row at a time.
typedef std::int32_t Block __attribute__((vector_size(16)));
inline Block Load(const std::int32_t* p) {
  Block b;
  std::memcpy(&b, p, sizeof b);
  return b;
}
inline void Store(std::int32_t* p, Block b) { std::memcpy(p, &b, sizeof b); }
// Bit i set when lane i of a comparison's result is set.
inline unsigned LaneBits(Block mask) {
#if defined(__SSE2__)
  return unsigned(_mm_movemask_ps(_mm_castsi128_ps(__m128i(mask))));
#else
  return unsigned((mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8));
#endif
}

// Moves slots first ... last of a row one slot up, four at a time from the
// top; the lowest four are read before anything is written over them. May
// write up to three slots above last + 1.
inline void MoveUp(std::int32_t* row, int first, int last) {
  const Block lowest = Load(row + first);
  for (int q = last - 3; q > first; q -= 4) Store(row + q + 1, Load(row + q));
  Store(row + first + 1, lowest);
}

// The later of two times, without a branch on which it is.
inline std::int32_t Later(std::int32_t a, std::int32_t b) {
  const std::int32_t wait = a - b;
  return b + (wait & ~(wait >> 31));
}

constexpr int kMaxWindow = 2;                // blocks tested at a row's end, at most
constexpr int kGuards = 4 * kMaxWindow - 1;  // slots ahead of slot 1
constexpr int kHead = 4;                     // a row's first whole numbers: its count of placed operations
// The slots of a row that holds up to 50 operations, with the guards ahead
// and the slots a move may write above the last entry, in whole blocks.
constexpr int SlotsFor(int operations) { return (kGuards + 1 + operations + 4 * kMaxWindow + 3) / 4 * 4; }
// The layout of the problems within the window's room, fixed at compile
// time: rows of kFixedSlots slots, lanes kMaxMachines rows apart.
constexpr int kFixedSlots = SlotsFor(kMaxJobs);

std::atomic<std::uint64_t> decoders_made = 0;

}  // namespace

// A machine row of the decode under way is kHead whole numbers, then three
// arrays of slots_ slots each: start, end and job. Its first whole number
// counts the operations placed on the machine. Slot e, from 1 to that count,
// holds the e-th of them by start time: it runs from start[e] to end[e], for
// job job[e]. The slots ahead of slot 1 are guards that start before any
// operation can and end at 0; the start after the last entry is the largest
// number, so every operation fits ahead of it. Above it a row holds
// whatever the moves carried there. (The arrays begin kGuards slots ahead of
// slot 1.)
ScheduleDecoder::ScheduleDecoder(const TJspProblem& problem, ScheduleTables tables)
    : tables_(tables), serial_(++decoders_made), jobs_(problem.JobNum), machines_(problem.MachineNum) {
  const bool window = tables == ScheduleTables::kWindow;
  if (jobs_ < 1 || machines_ < 1 || (window && (jobs_ > kMaxJobs || machines_ > kMaxMachines))) Undecodable();
  if (jobs_ > problem.RoomJobs() || machines_ > problem.RoomMachines()) Undecodable();
  std::vector<std::int32_t> on(std::size_t(machines_), 0);  // operations per machine
  unsigned outside = 0;    // not 0 after a machine outside the problem or a negative time
  std::int64_t total = 0;  // the processing times
  for (int j = 0; j < jobs_; ++j) {
    const std::int32_t* const machine = problem.MachineNo[j];
    const std::int32_t* const time = problem.ProcTime[j];
    for (int k = 0; k < machines_; ++k) {
      outside |= unsigned(machine[k] >= machines_) | unsigned(machine[k] | time[k]) >> 31;
      if (machine[k] >= 0 && machine[k] < machines_) ++on[std::size_t(machine[k])];
      total += time[k];
    }
  }
  const int longest = *std::max_element(on.begin(), on.end());
  if (outside || (window && longest > kRowCapacity) ||
      (!window && total > std::numeric_limits<std::int32_t>::max()))
    Undecodable();
  // Measured: in rows of up to 10 entries an operation nearly always goes
  // among the last three or after them, in longer rows among the last seven.
  window_ = longest <= 10 ? 1 : 2;

  // The rows: the fixed layout when the problem fits it, else one sized to
  // the machine with the most operations.
  fixed_layout_ = longest <= kMaxJobs && machines_ <= kMaxMachines;
  slots_ = fixed_layout_ ? kFixedSlots : SlotsFor(longest);
  const std::ptrdiff_t row_span = kHead + 3 * slots_;
  lane_span_ = row_span * (fixed_layout_ ? kMaxMachines : machines_);
  rows_.assign(std::size_t(lane_span_ * kMostLanes), 0);
  for (int lane = 0; lane < kMostLanes; ++lane) {
    for (int m = 0; m < machines_; ++m) {
      std::int32_t* const start = rows_.data() + lane * lane_span_ + m * row_span + kHead;
      std::fill(start, start + kGuards + 1, std::numeric_limits<std::int32_t>::min());
    }
  }
  if (!fixed_layout_) {
    sized_progress_.assign(std::size_t(2 * kMostLanes) * std::size_t(jobs_), 0);
    sized_operations_.resize(std::size_t(jobs_) * std::size_t(machines_));
  }
  if (!window) own_job_entries_.assign(std::size_t(jobs_) * std::size_t(machines_), ScheduleEntry{0, 0, 0});
  for (int j = 0; j < jobs_; ++j) {
    const std::int32_t* const machine = problem.MachineNo[j];
    const std::int32_t* const time = problem.ProcTime[j];
    Operation* const operation =
        (fixed_layout_ ? window_operations_ : sized_operations_.data()) + std::ptrdiff_t(j) * machines_;
    ScheduleEntry* const entry =
        window ? JobSchedule.Row[j].Entry : own_job_entries_.data() + std::ptrdiff_t(j) * machines_;
    for (int k = 0; k < machines_; ++k)
      operation[k] = {time[k], machine[k], rows_.data() + machine[k] * row_span, entry + k};
  }
}

bool ScheduleDecoder::Holds(const std::int32_t* chromosome) const {
  // JobNum x MachineNum genes, each job occurring MachineNum times.
  std::vector<std::int32_t> count(std::size_t(jobs_) + 1, 0);  // the last for anything that is not a job
  const std::int64_t genes = std::int64_t(jobs_) * machines_;
  for (std::int64_t g = 0; g < genes; ++g) ++count[std::min(unsigned(chromosome[g]), unsigned(jobs_))];
  for (int j = 0; j < jobs_; ++j)
    if (count[j] != machines_) return false;
  return true;
}

// Places the operations in chromosome order. Operation p of a job ready at
// r goes into the first slot e of its machine with both r + p <= start[e]
// and end[e - 1] + p <= start[e], starting at the later of r and end[e - 1].
// The entries do not overlap and no time is negative, so starts and ends
// grow along a row: the slots that r + p <= start[e] admits are the last
// ones. Nearly always they lie among the last 4 x kWindow slots up to the
// one after the last entry; then those are tested and moved four at a time,
// without a branch on the times. kLanes chromosomes are decoded side by
// side, each with rows and jobs of its own, gene by gene in turn: one
// placement's wait for its loads overlaps the other's.
template <bool kTables, int kWindow, int kLanes, int kSlots>
void ScheduleDecoder::Place(const std::int32_t* const* chromosomes, std::int32_t* makespans) {
  static_assert(!kTables || kLanes == 1, "the tables take one decode");
  // The fixed layout's distances are constants, which keeps registers free
  // for the two lanes.
  const std::ptrdiff_t slots = kSlots ? kSlots : slots_;
  const std::ptrdiff_t row_span = kHead + 3 * slots;
  const std::ptrdiff_t lane_span = kSlots ? kMaxMachines * row_span : lane_span_;
  // Each lane's jobs: the end of each one's last placed operation (ready),
  // then the index of its next operation (next).
  // In the fixed layout they are the decoder's own arrays, which the
  // register that holds the decoder reaches.
  const std::ptrdiff_t job_span = kSlots ? kMaxJobs : jobs_;
  const auto progress = [this](std::ptrdiff_t i) -> std::int32_t& {
    if constexpr (kSlots > 0) return window_progress_[i];
    return sized_progress_[std::size_t(i)];
  };
  const auto operation_at = [this](std::ptrdiff_t i) -> const Operation& {
    if constexpr (kSlots > 0) return window_operations_[i];
    return sized_operations_[std::size_t(i)];
  };
  for (int lane = 0; lane < kLanes; ++lane) {
    for (int j = 0; j < jobs_; ++j) {
      progress(2 * lane * job_span + j) = 0;
      progress((2 * lane + 1) * job_span + j) = j * machines_;
    }
    for (int m = 0; m < machines_; ++m) {
      std::int32_t* const row = rows_.data() + lane * lane_span + m * row_span;
      row[0] = 0;
      row[kHead + kGuards + 1] = std::numeric_limits<std::int32_t>::max();
    }
  }

  const std::int64_t genes = std::int64_t(jobs_) * machines_;
  for (std::int64_t g = 0; g < genes; ++g) {
    // Unrolled: a loop over the lanes keeps too few values in registers.
#pragma GCC unroll 2
    for (int lane = 0; lane < kLanes; ++lane) {
      const int b = chromosomes[lane][g];
      std::int32_t& ready = progress(2 * lane * job_span + b);
      const Operation& operation = operation_at(progress((2 * lane + 1) * job_span + b)++);
      const std::int32_t p = operation.time;
      const std::int32_t r = ready;
      std::int32_t* const row = operation.row + lane * lane_span;
      // Slots counted from the machine's last entry: 0 is the last, 1 the
      // one after it.
      const int n = row[0]++;
      std::int32_t* const start = row + kHead + kGuards + n;
      std::int32_t* const end = start + slots;
      std::int32_t* const job = start + 2 * slots;
      int e;  // the slot the operation takes
      if (r + p > start[1 - 4 * kWindow]) {
        constexpr int kFirst = 2 - 4 * kWindow;
        const Block ready_end = Block{} + (r + p);
        unsigned late = 0;
        for (int q = 0; q < kWindow; ++q) {
          const Block s = Load(start + kFirst + 4 * q);
          late |= LaneBits((ready_end > s) | (Load(end + kFirst - 1 + 4 * q) + p > s)) << (4 * q);
        }
        e = kFirst + __builtin_ctz(~late);
        for (int q = kWindow - 1; q >= 0; --q) Store(start + e + 1 + 4 * q, Load(start + e + 4 * q));
        for (int q = kWindow - 1; q >= 0; --q) Store(end + e + 1 + 4 * q, Load(end + e + 4 * q));
        if constexpr (kTables)
          for (int q = kWindow - 1; q >= 0; --q) Store(job + e + 1 + 4 * q, Load(job + e + 4 * q));
      } else {
        // Deeper in the row: back from the window, whose first slot admits
        // r + p, to the first slot that does (the starts grow along the row,
        // and the guards admit nothing); then on to the first of the slots
        // from there whose gap holds p (the slot after the last entry always
        // does); both four slots at a time.
        e = 1 - 4 * kWindow;
        const Block ready_end = Block{} + (r + p);
        unsigned admits;
        while ((admits = LaneBits(~(ready_end > Load(start + e - 4)))) == 0xF) e -= 4;
        e -= __builtin_popcount(admits);
        const Block duration = Block{} + p;
        unsigned late;
        while ((late = LaneBits(Load(end + e - 1) + duration > Load(start + e))) == 0xF) e += 4;
        e += __builtin_ctz(~late);
        MoveUp(start, e, 1);
        MoveUp(end, e, 0);
        if constexpr (kTables) MoveUp(job, e, 0);
      }
      const std::int32_t s = Later(r, end[e - 1]);
      start[e] = s;
      end[e] = s + p;
      ready = s + p;
      if constexpr (kTables) {
        job[e] = b;
        *operation.job_entry = {s, s + p, operation.machine};
      }
    }
  }
  for (int lane = 0; lane < kLanes; ++lane)
    makespans[lane] =
        *std::max_element(&progress(2 * lane * job_span), &progress(2 * lane * job_span) + jobs_);
}

template <bool kTables, int kLanes>
void ScheduleDecoder::PlaceAll(const std::int32_t* const* chromosomes, std::int32_t* makespans) {
  if (fixed_layout_) {
    window_ == 1 ? Place<kTables, 1, kLanes, kFixedSlots>(chromosomes, makespans)
                 : Place<kTables, 2, kLanes, kFixedSlots>(chromosomes, makespans);
  } else {
    window_ == 1 ? Place<kTables, 1, kLanes, 0>(chromosomes, makespans)
                 : Place<kTables, 2, kLanes, 0>(chromosomes, makespans);
  }
}

std::int32_t ScheduleDecoder::Makespan(const std::int32_t* chromosome) {
  assert(Holds(chromosome));
  std::int32_t makespan;
  PlaceAll<false, 1>(&chromosome, &makespan);
  return makespan;
}

void ScheduleDecoder::Makespans(const std::int32_t* a, const std::int32_t* b, std::int32_t& of_a,
                                std::int32_t& of_b) {
  assert(Holds(a) && Holds(b));
  const std::int32_t* const chromosomes[2] = {a, b};
  std::int32_t makespans[2];
  PlaceAll<false, 2>(chromosomes, makespans);
  of_a = makespans[0];
  of_b = makespans[1];
}

std::int32_t ScheduleDecoder::Decode(const std::int32_t* chromosome) {
  assert(Holds(chromosome));
  std::int32_t makespan;
  PlaceAll<true, 1>(&chromosome, &makespan);
  if (tables_ == ScheduleTables::kOwn) return makespan;
  // The rest of the window's tables as a decode that cleared them within
  // the problem's size and then placed every operation leaves them.
  const std::ptrdiff_t row_span = kHead + 3 * slots_;
  for (int m = 0; m < machines_; ++m) {
    ScheduleRow& table_row = MachineSchedule.Row[m];
    const std::int32_t* const row = rows_.data() + m * row_span;
    const std::int32_t* const start = row + kHead + kGuards;
    const std::int32_t* const end = start + slots_;
    const std::int32_t* const job = start + 2 * slots_;
    const int n = row[0];
    for (int e = 0; e < n; ++e) table_row.Entry[e] = {start[1 + e], end[1 + e], job[1 + e]};
    for (int e = n; e < jobs_; ++e) table_row.Entry[e] = {0, 0, 0};
    table_row.LastEnd = end[n];
    JspProblem->MachineOpCount[m] = n;
  }
  for (int j = 0; j < jobs_; ++j) {
    JobSchedule.Row[j].LastEnd = fixed_layout_ ? window_progress_[j] : sized_progress_[std::size_t(j)];
    JspProblem->JobOpCount[j] = machines_;
  }
  return makespan;
}

namespace {

// The problem the current decoder was made for.
struct DecodedProblem {
  std::int32_t jobs = 0, machines = 0;
  std::int32_t machine_no[kMaxJobs][kMaxMachines];
  std::int32_t proc_time[kMaxJobs][kMaxMachines];

  bool IsCurrent() const {
    const TJspProblem& problem = *JspProblem;
    if (problem.JobNum != jobs || problem.MachineNum != machines) return false;
    if (jobs > kMaxJobs || machines > kMaxMachines) return false;
    const std::size_t row = sizeof(std::int32_t) * machines;
    for (int j = 0; j < jobs; ++j)
      if (std::memcmp(machine_no[j], problem.MachineNo[j], row) != 0 ||
          std::memcmp(proc_time[j], problem.ProcTime[j], row) != 0)
        return false;
    return true;
  }
  void Take() {
    jobs = JspProblem->JobNum;
    machines = JspProblem->MachineNum;
    const std::size_t row = sizeof(std::int32_t) * std::size_t(machines);
    for (int j = 0; j < jobs; ++j) {
      std::memcpy(machine_no[j], JspProblem->MachineNo[j], row);
      std::memcpy(proc_time[j], JspProblem->ProcTime[j], row);
    }
  }
};
DecodedProblem decoded_problem;
std::unique_ptr<ScheduleDecoder> current_decoder;

}  // namespace

ScheduleDecoder& CurrentDecoder() {
  if (!current_decoder || !decoded_problem.IsCurrent()) {
    current_decoder.reset();
    current_decoder = std::make_unique<ScheduleDecoder>(*JspProblem);
    decoded_problem.Take();
  }
  return *current_decoder;
}

std::int32_t DecodeSchedule(const std::int32_t* chromosome) {
  ScheduleDecoder& decoder = CurrentDecoder();
  if (!decoder.Holds(chromosome)) Undecodable();
  return decoder.Decode(chromosome);
}
