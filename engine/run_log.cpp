/*
 * Turns a finished run's figures into the text lines of its log, taking the wording from
 * engine/texts.h and the results from the GA object.
 */
#include "engine/run_log.h"

#include "engine/texts.h"
#include "ga_loop/ga_operation.h"

std::vector<std::string> EndMessageLines(bool optimum_found, std::int32_t last_generation) {
  if (optimum_found) return {OptimumReachedLine(last_generation), ""};
  return {kAllGenerationsLine, ""};
}

std::vector<std::string> ResultReportLines(std::int32_t seed, std::int32_t jobs, std::int32_t machines,
                                           const TGaOperation& ga) {
  std::string chromosome;
  chromosome.reserve(std::size_t(ga.GeneLength) * 3);
  // A point follows each gene, the last included: genes 0, 2, 1 give "0.2.1.". The reserve fits
  // two-digit jobs; longer numbers just let the string grow.
  for (int g = 0; g < ga.GeneLength; ++g) {
    chromosome += IntToStr(ga.BestIndividual[g]);
    chromosome += '.';
  }
  return {SeedLine(seed),
          "",
          ProblemSizeLine(jobs, machines),
          "",
          kBestIndividualLine,
          std::move(chromosome),
          BestGenerationLine(ga.BestGeneration),
          "",
          MakespanLine(ga.BestTime)};
}
