// The one pseudo-random generator behind every random decision of a run.
// The same seed gives the same draws, in the same order.
#pragma once

#include <cstdint>
#include <optional>

// The seeds a run can have: 0 ... kSeedCount - 1.
constexpr std::int32_t kSeedCount = 60000;

// One step of the generator: state <- state x kRandomMultiplier + kRandomIncrement.
constexpr std::uint32_t kRandomMultiplier = 22695477u;
constexpr std::uint32_t kRandomIncrement = 1u;

// The value a state gives: bits 16 to 30.
inline std::int32_t DrawOf(std::uint32_t state) { return std::int32_t((state >> 16) & 0x7FFF); }

// A draw times the reciprocal of 32767 held in extended precision, rounded
// to a double.
inline double Random01Of(std::int32_t draw) { return double(draw * (1.0L / 32767.0L)); }

// A generator and its state. The window's runs draw from the one of the
// process (ProcessRandom); a run of the engine draws from its own, so that
// runs side by side do not share one.
struct RandomSource {
  std::uint32_t State = 0;  // modulo 2^32

  // The basic draw, 0 ... 32767: the value of the next state.
  std::int32_t Draw() {
    State = State * kRandomMultiplier + kRandomIncrement;
    return DrawOf(State);
  }
  // One of k/32767 for k = 1 ... 32766, each equally likely; draws of 0 and
  // 32767 are consumed without a result.
  double Open01() {
    for (;;) {
      const double x = Random01Of(Draw());
      if (x != 0.0 && x != 1.0) return x;
    }
  }
  // Installs a seed; the first draw after it is discarded.
  void Seed(std::uint32_t seed) {
    State = seed;
    Draw();
  }
};

// The generator of the process, reused by every run of the window.
extern RandomSource ProcessRandom;
inline std::uint32_t& RandomState = ProcessRandom.State;  // its state
extern std::int32_t RandomSeed;  // the seed of the window's current or last run, 0 ... kSeedCount - 1

inline std::int32_t RandomDraw() { return ProcessRandom.Draw(); }
inline double Random01() { return ProcessRandom.Open01(); }

// "Random01() < rate" decided from the draw alone: Random01 grows with the
// draw, so the draws below some threshold are exactly those that fire.
class RateTest {
 public:
  // Draws from the generator given, the process's by default.
  explicit RateTest(float rate, RandomSource& random = ProcessRandom);
  // The same draws and answer as "Random01() < rate": draws that Random01
  // passes by (0, and 32767 when it gives exactly 1) are drawn again.
  bool Draw() const {
    std::int32_t r;
    do r = random_->Draw();
    while (r == 0 || (r == 32767 && kTopDrawConsumed));
    return r < threshold_;
  }
  // The first of the positions from ... to - 1 whose Draw() fires, or to
  // when none does: the draws of Draw() for every position up to it, in
  // order. Where four draws in a row neither fire nor are drawn again, they
  // are made at once.
  int NextFiring(int from, int to) const;

 private:
  static const bool kTopDrawConsumed;  // whether the draw 32767 gives exactly 1
  RandomSource* random_;
  std::int32_t threshold_;  // the smallest draw that does not fire
  // The draws that neither fire nor are drawn again are those of the states
  // s with 2 x s - threshold_ x 2^17 below quiet_below_ (modulo 2^32); for
  // the state i + 1 steps ahead of s, that number is quiet_m_[i] x s +
  // quiet_c_[i].
  std::uint32_t quiet_below_;
  std::uint32_t quiet_m_[4], quiet_c_[4];
};

// Installs a seed in the process's generator; the first draw after it is
// discarded.
void SeedRandom(std::uint32_t seed);

// Derives the run's seed from the calendar clock, stores it in RandomSeed
// and installs it. Runs started within the same second get the same seed.
void SetRandomSeed();

// While set, SetRandomSeed installs this seed (0 ... kSeedCount - 1) in place of the
// clock-derived one: the batch program's --seed. Empty: the clock again.
void SetFixedSeed(std::optional<std::int32_t> seed);
