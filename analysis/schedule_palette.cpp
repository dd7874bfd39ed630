/*
 * Chooses colours greedily: a regular grid of sRGB colours is converted to CIELAB and filtered,
 * then the candidate farthest from what is already taken is added again and again. The longest
 * palette made so far is kept for the life of the process behind a mutex, and requests are
 * answered with a copy of its beginning.
 */
#include "analysis/schedule_palette.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace {

// 255 is 15 * 17, so the loops reach both ends of a channel: 16 values each, 4096 colours before
// the filter.
constexpr int kChannelStep = 17;
constexpr double kLeastLightness = 50, kMostLightness = 85, kLeastChroma = 15;

// sRGB colours to CIELAB (D50, as Little CMS's Lab profile has it).
class LabTransform {
 public:
  LabTransform() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    if (srgb && lab)
      transform_ = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                      cmsFLAGS_NOCACHE);
    // The transform does not need its profiles once made. Closing them before the throw frees them
    // on failure too, when no destructor runs.
    if (srgb) cmsCloseProfile(srgb);
    if (lab) cmsCloseProfile(lab);
    if (!transform_) throw std::runtime_error("Little CMS could not make the sRGB to CIELAB transform");
  }
  ~LabTransform() { cmsDeleteTransform(transform_); }
  // A copy would delete the same transform a second time.
  LabTransform(const LabTransform&) = delete;
  LabTransform& operator=(const LabTransform&) = delete;

  std::vector<cmsCIELab> Lab(const std::vector<std::uint32_t>& colors) const {
    std::vector<unsigned char> pixels;
    for (const std::uint32_t c : colors)
      pixels.insert(pixels.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                   static_cast<unsigned char>(c)});
    std::vector<cmsCIELab> lab(colors.size());
    cmsDoTransform(transform_, pixels.data(), lab.data(), static_cast<cmsUInt32Number>(colors.size()));
    return lab;
  }

 private:
  cmsHTRANSFORM transform_ = nullptr;
};

double Difference(const cmsCIELab& a, const cmsCIELab& b) { return cmsCIE2000DeltaE(&a, &b, 1, 1, 1); }

// The palette's rule, for the count.
std::vector<std::uint32_t> MakePalette(int count) {
  const LabTransform transform;
  std::vector<std::uint32_t> candidates;
  for (int r = 0; r < 256; r += kChannelStep)
    for (int g = 0; g < 256; g += kChannelStep)
      for (int b = 0; b < 256; b += kChannelStep) candidates.push_back(std::uint32_t(r << 16 | g << 8 | b));
  std::vector<cmsCIELab> lab = transform.Lab(candidates);
  std::size_t kept = 0;
  // Packs the survivors to the front of both arrays in step. kept never passes i, so no unread
  // entry is overwritten.
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (lab[i].L >= kLeastLightness && lab[i].L <= kMostLightness &&
        std::hypot(lab[i].a, lab[i].b) >= kLeastChroma) {
      candidates[kept] = candidates[i];
      lab[kept++] = lab[i];
    }
  candidates.resize(kept);
  lab.resize(kept);

  // Each candidate's least difference from the colours taken so far.
  std::vector<double> least(kept, HUGE_VAL);
  // Only the newest colour has to be compared, as least already covers the earlier ones: 30
  // becomes 12 if the new colour is 12 away. A taken candidate drops to 0 itself.
  const auto take = [&](const cmsCIELab& taken) {
    for (std::size_t i = 0; i < kept; ++i) least[i] = std::min(least[i], Difference(taken, lab[i]));
  };
  // These count as taken but do not enter the palette.
  for (const cmsCIELab& own : transform.Lab({kChartBackground, kChartOutline, kChartText, kChartGrid}))
    take(own);
  std::vector<std::uint32_t> palette;
  while (palette.size() < std::min(std::size_t(count), kept)) {
    // Candidates run in order of 0xRRGGBB, so the first of equals is the lowest.
    const std::size_t next = std::size_t(std::max_element(least.begin(), least.end()) - least.begin());
    palette.push_back(candidates[next]);
    take(lab[next]);
  }
  // Runs only when the candidates are used up: with 3 kept and a count of 5, entries 3 and 4
  // repeat 0 and 1.
  for (std::size_t i = palette.size(); i < std::size_t(count); ++i) palette.push_back(palette[i % kept]);
  return palette;
}

}  // namespace

std::vector<std::uint32_t> SchedulePalette(int count) {
  if (count <= 0) return {};
  // Each palette is the start of every longer one, so the longest made is kept.
  static std::mutex mutex;
  static std::vector<std::uint32_t> longest;
  // Held until the result is copied, so another thread cannot replace the list meanwhile.
  const std::lock_guard lock(mutex);
  if (longest.size() < std::size_t(count)) longest = MakePalette(count);
  return {longest.begin(), longest.begin() + count};
}

double ColourDifference(std::uint32_t a, std::uint32_t b) {
  const std::vector<cmsCIELab> lab = LabTransform().Lab({a, b});
  return Difference(lab[0], lab[1]);
}
