// Where corvane-batch takes a problem from.
#pragma once

enum class ProblemSource { None, Benchmark, File, Instance };
