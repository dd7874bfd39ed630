// The exit statuses of corvane-batch, one meaning each, for every command:
// the batch layer's and the analysis layer's report alike.
#pragma once

constexpr int kDone = 0;
constexpr int kOutputFailed = 1;     // an output could not be written
constexpr int kRefused = 2;          // refused input or a bad command line
constexpr int kRunFailed = 3;        // a worker died or a run could not be completed
constexpr int kScheduleInvalid = 4;  // verify, gantt: a schedule is not valid
constexpr int kRunsMissing = 5;      // merge: duplicate runs, or runs missing from the experiment
// 128 + N: ended by signal N (a reader that closed the pipe: SIGPIPE's 141).
constexpr int kEndedBySignal = 128;
// Memory exhausted: the window's own end ("Memory Allocation Error!"), in
// the program or in a worker.
constexpr int kMemoryExhausted = 255;
// Runs that end in several of these ways give the first that applies of:
// kEndedBySignal + N, kOutputFailed, SIGPIPE's status, kMemoryExhausted,
// kRunFailed.
