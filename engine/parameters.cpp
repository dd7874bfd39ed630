/*
 * Checks the run parameters while they are still texts and converts them to numbers. Each check
 * converts its text afresh and returns a message, or null when the value passes; a text that is no
 * number leaves it as EConvertError. ExitCheckMessages gathers the messages of one field, while
 * StartCheckRefusal goes through the fields and stops at the first refusal. GaParametersOf tests
 * no ranges, so StartCheckRefusal has to pass first, with the same separator.
 */
#include "engine/parameters.h"

#include "engine/texts.h"
#include "init/capacity.h"
#include "init/texts.h"
#include "platform/conversions.h"
#include "platform/exceptions.h"

namespace {

// Fields other than crossover and mutation get the elite message, so callers must pass one of the
// three rates.
const char* RateMessage(ParameterField rate) {
  switch (rate) {
    case ParameterField::kCrossover:
      return kCrossoverRangeMessage;
    case ParameterField::kMutation:
      return kMutationRangeMessage;
    default:
      return kEliteRangeMessage;
  }
}

// The messages of one check, its conversion error as the error box shows it.
template <class Check>
void Collect(std::vector<std::string>& messages, Check check) {
  try {
    if (const char* message = check()) messages.emplace_back(message);
  } catch (const EConvertError& e) {
    messages.push_back(ExceptionBoxText(e.Message()));
    // Thrown on so that a later check of the same field does not run. For the tournament text
    // "abc" the first check adds the conversion message and the second is skipped, which leaves
    // one message, not two.
    throw;
  }
}

}  // namespace

// The reference points into texts and is valid only as long as texts is.
const std::string& FieldText(const ParameterTexts& texts, ParameterField field) {
  switch (field) {
    case ParameterField::kPopulation:
      return texts.Population;
    case ParameterField::kGenerations:
      return texts.Generations;
    case ParameterField::kCrossover:
      return texts.Crossover;
    case ParameterField::kMutation:
      return texts.Mutation;
    case ParameterField::kElite:
      return texts.Elite;
    case ParameterField::kTournament:
      break;
  }
  return texts.Tournament;
}

const char* PopulationRefusal(const std::string& population) {
  const std::int32_t value = StrToInt(population);
  if (value <= 0) return kPopulationNotPositiveMessage;
  if (value > kMaxPopulation) return kPopulationTooLargeMessage;
  return nullptr;
}

const char* GenerationsRefusal(const std::string& generations, CheckTime when) {
  // The test is the same at both times; only the message differs.
  if (StrToInt(generations) > 0) return nullptr;
  return when == CheckTime::kOnExit ? kGenerationOnExitMessage : kGenerationBeforeRunMessage;
}

const char* RateRefusal(ParameterField rate, const std::string& text, char separator) {
  const long double value = StrToFloat(text, separator);
  // Both ends pass: 0 and 1 are accepted, 1.01 is refused. The comparison comes before
  // GaParametersOf narrows the value to float, where a text such as 1.00000001 would round to
  // exactly 1.
  return value < 0 || value > 1 ? RateMessage(rate) : nullptr;
}

const char* TournamentNegativeRefusal(const std::string& tournament) {
  return StrToInt(tournament) < 0 ? kTournamentNegativeMessage : nullptr;
}

const char* TournamentOverPopulationRefusal(const std::string& population, const std::string& tournament) {
  // Population Size first, as the window converts them.
  const std::int32_t most = StrToInt(population);
  // Equal sizes pass: with a population of 50, a tournament of 50 is accepted and 51 refused. A
  // negative tournament passes here too, and is left to the other checks.
  return most < StrToInt(tournament) ? kTournamentOverPopulationMessage : nullptr;
}

const char* TournamentNotPositiveRefusal(const std::string& tournament) {
  // Stricter than the check on leaving the field: 0 passes TournamentNegativeRefusal but is
  // refused here.
  return StrToInt(tournament) < 1 ? kTournamentNotPositiveMessage : nullptr;
}

std::vector<std::string> ExitCheckMessages(ParameterField field, const ParameterTexts& texts) {
  std::vector<std::string> messages;
  const std::string& text = FieldText(texts, field);
  try {
    switch (field) {
      case ParameterField::kPopulation:
        Collect(messages, [&] { return PopulationRefusal(text); });
        break;
      case ParameterField::kGenerations:
        Collect(messages, [&] { return GenerationsRefusal(text, CheckTime::kOnExit); });
        break;
      case ParameterField::kCrossover:
      case ParameterField::kMutation:
      case ParameterField::kElite:
        Collect(messages, [&] { return RateRefusal(field, text, '.'); });
        break;
      case ParameterField::kTournament:
        // Both checks run, the second on the text the first left: with
        // nothing to undo, the same text.
        Collect(messages, [&] { return TournamentNegativeRefusal(text); });
        // This check converts the population's text as well, so the tournament field can report an
        // error that lies there: population "abc" with tournament "-1" gives the negative message,
        // then the conversion message.
        Collect(messages, [&] { return TournamentOverPopulationRefusal(texts.Population, text); });
        break;
    }
  } catch (const EConvertError&) {
    // The handler ends at the conversion; its message is the last.
  }
  return messages;
}

std::optional<FieldRefusal> StartCheckRefusal(const ParameterTexts& texts, char separator) {
  using enum ParameterField;
  // The population is settled first, so the tournament checks below compare against a value known
  // to be at least 1.
  if (const char* refusal = PopulationRefusal(texts.Population)) return FieldRefusal{kPopulation, refusal};
  if (const char* refusal = GenerationsRefusal(texts.Generations, CheckTime::kBeforeRun))
    return FieldRefusal{kGenerations, refusal};
  for (const ParameterField rate : {kCrossover, kMutation, kElite})
    if (const char* refusal = RateRefusal(rate, FieldText(texts, rate), separator))
      return FieldRefusal{rate, refusal};
  // A tournament needs at least one entrant and no more than the population.
  if (texts.Selection == kTournamentSelection) {
    if (const char* refusal = TournamentOverPopulationRefusal(texts.Population, texts.Tournament))
      return FieldRefusal{kTournament, refusal};
    if (const char* refusal = TournamentNotPositiveRefusal(texts.Tournament))
      return FieldRefusal{kTournament, refusal};
  }
  return std::nullopt;
}

std::string StartCheckMessage(const ParameterTexts& texts) {
  try {
    const std::optional<FieldRefusal> refusal = StartCheckRefusal(texts, '.');
    return refusal ? refusal->message : "";
  } catch (const EConvertError& e) {
    return ExceptionBoxText(e.Message());
  }
}

GaParameters GaParametersOf(const ParameterTexts& texts, char separator) {
  GaParameters parameters;
  parameters.PopulationSize = StrToInt(texts.Population);
  parameters.GenerationSize = StrToInt(texts.Generations);
  parameters.CrossoverRate = float(StrToFloat(texts.Crossover, separator));
  parameters.MutationRate = float(StrToFloat(texts.Mutation, separator));
  parameters.EliteRate = float(StrToFloat(texts.Elite, separator));
  parameters.SelectionMethod = texts.Selection;
  // Converted whatever the selection, whereas StartCheckRefusal reads this text only for a
  // tournament. A text that is no number can therefore pass there under another selection and
  // raise here.
  parameters.TournamentSize = StrToInt(texts.Tournament);
  return parameters;
}
