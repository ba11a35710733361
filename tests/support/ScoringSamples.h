#pragma once

#include "ScoringInput.h"

#include <vector>

// Inputs for the timing tests: examinees with random true/false answers, random ages and
// sexes, and one shared set of item texts, the same for every run of a seed.
namespace ScoringSamples {

std::vector<ScoringInput> randomInputs(int count, unsigned seed);

// The processor time of this thread, in seconds: other programs that share the machine do
// not count.
double threadSeconds();

}  // namespace ScoringSamples
