// corvane-batch against what careless or hostile use does to it: outputs
// that cannot be written, inputs that never end, signals, killed workers.
// Each case starts the real program as a shell would and checks its exit
// status, its messages and the files it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The data folder is compiled in as CORVANE_TEST_DATA, so the cases find their inputs whatever
// folder the tests are started from.
std::string Data(const std::string& name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// Reads in binary, so NULs and line ends come back as they are. A file that cannot be opened gives
// an empty string and no failure; the bash cases below rely on that for a script that wrote no pid
// file.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes are in the file before a program is started to read it.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own for each case, removed afterwards.
class Folder {
 public:
  // mkdtemp writes the unique ending over the six X's in place, so the name has to be a writable
  // array and not a pointer to a literal.
  Folder() {
    char name[] = "/tmp/corvane-batch-test-XXXXXX";
    path_ = mkdtemp(name);
  }
  // Nothing may be thrown from here, hence the overloads that take an error code; a case without a
  // folder "ro" just sets the ignored error. The write permission comes back first because entries
  // inside a read-only folder cannot be removed by an ordinary user.
  ~Folder() {
    std::error_code ignored;
    fs::permissions(path_ / "ro", fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }
  // Gives a string and not a path, so that the result can stand directly in a list of arguments or
  // be joined to the text of an expected message.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // Every file and folder below, as relative paths in order.
  std::vector<std::string> Listing() const {
    // The iterator goes through a folder in no fixed order, so the names are sorted to be compared
    // with an expected list. It reads every folder it meets: a folder that may not be read makes
    // it throw, which is why "ro" keeps its read and execute permissions.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(path_))
      names.push_back(fs::relative(entry.path(), path_).string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// Without CAP_DAC_OVERRIDE even root is kept out of a read-only folder.
// Runs in the child between fork and exec: system calls only.
bool DropFolderOverride() {
  // An ordinary user has no override to give up: the permissions of the folder hold for it
  // already, and that counts as success.
  if (geteuid() != 0) return true;
  // Process 0 in the header means the caller itself. Version 3 of the interface splits the 64
  // capabilities over two 32-bit words, hence the array of two.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    // The bounding set has to be cut as well as the process's own sets: when root executes a
    // program, the kernel gives it back the capabilities that the bounding and inheritable sets
    // still hold. With the effective and permitted bits alone cleared, execv would undo the drop.
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
    // Capability n is bit n % 32 of word n / 32. CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is
    // 2, so both are in data[0], with the masks 2 and 4.
    const unsigned bit = 1u << (cap % 32);
    data[cap / 32].effective &= ~bit;
    data[cap / 32].permitted &= ~bit;
    data[cap / 32].inheritable &= ~bit;
  }
  // The loop changed a copy of the sets; this call puts it into force. The result goes back to the
  // child, which must not start the program if it is false.
  return syscall(SYS_capset, &header, data) == 0;
}
// The exit status by which the child says that it never started the program. A test that sets
// no_folder_override must look for it before it judges the outcome, and skip; it has to differ
// from the statuses the tests expect of the program.
constexpr int kCannotDropOverride = 97;

// File: redirected into a file, as "> file" does.
enum class Output { Captured, Closed, DevFull, ClosedPipe, File };

struct Launch {
  // Not explicit, so that a call can write RunProgram({{"--file", name}}) and get a Launch with
  // captured output.
  Launch(std::vector<std::string> arguments, Output to = Output::Captured)
      : args(std::move(arguments)), output(to) {}
  std::vector<std::string> args;
  Output output;
  // The bash cases put /bin/bash here. Program sets it before args as argv[0], so args holds the
  // arguments alone.
  std::string program = CORVANE_BATCH_PROGRAM;  // what is started with args
  std::string output_file;                      // for Output::File
  // Both limits are set in the child just before the program is executed, and processes it forks
  // inherit them. A limit on address space counts for each process by itself, not for their sum.
  std::optional<rlim_t> file_size_limit;        // bytes, as ulimit -f sets it
  std::optional<rlim_t> address_space_limit;    // bytes, as ulimit -v sets it
  // Makes the child give up root's right to pass over folder permissions; if it cannot, the status
  // is kCannotDropOverride.
  bool no_folder_override = false;
};

struct Outcome {
  int status;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
};

// The program started as a shell starts it, its output collected.
class Program {
 public:
  // Starts the program and returns while it runs; Finish must follow to read its output and reap
  // it. What the child needs is prepared before the fork, since the child may make system calls
  // only. The launch is not needed after the constructor.
  explicit Program(const Launch& launch) {
    int out[2], err[2];
    // Close-on-exec keeps the pipes' original ends out of the program, while the copies made by
    // dup2 lack the flag and stay open. If the program kept a reading end of its own output,
    // ClosedPipe would never give it SIGPIPE.
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
    // The argument pointers point into these strings, so the vector must be complete before they
    // are taken: a later insertion could move the strings. execv needs the null pointer at the
    // end.
    std::vector<std::string> args = launch.args;
    args.insert(args.begin(), launch.program);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    // Truncated and not opened for appending, as a shell's ">" does it. A program that opens the
    // same file again by name therefore has a second, separate position in it, which is what the
    // cases with {dir}/stdout try.
    const int file = launch.output == Output::File
                         ? open(launch.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                         : -1;
    if (launch.output == Output::File) {
      EXPECT_GE(file, 0) << launch.output_file;
      output_file_ = launch.output_file;
    }
    // From here to _exit the child is a copy of the test process. It must not allocate, throw or
    // return into the test, so the branch ends in execv or in _exit, which runs no exit handlers
    // and flushes none of the copied buffers.
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err[1], STDERR_FILENO);
      switch (launch.output) {
        case Output::Captured:
        case Output::ClosedPipe:
          dup2(out[1], STDOUT_FILENO);
          break;
        // Descriptor 1 is really missing in the program, as after a shell's ">&-", so a write to
        // it fails with "Bad file descriptor" unless something else has been opened in its place.
        case Output::Closed:
          close(STDOUT_FILENO);
          break;
        case Output::DevFull:
          dup2(full, STDOUT_FILENO);
          break;
        case Output::File:
          dup2(file, STDOUT_FILENO);
          break;
      }
      // Soft and hard limit are set alike. A write past the limit raises SIGXFSZ, which ends a
      // process by default; it fails with "File too large", the text the cases expect, where the
      // signal is ignored, blocked or handled.
      if (launch.file_size_limit) {
        const rlimit limit{*launch.file_size_limit, *launch.file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (launch.address_space_limit) {
        const rlimit limit{*launch.address_space_limit, *launch.address_space_limit};
        setrlimit(RLIMIT_AS, &limit);
      }
      // Comes after the descriptors and limits and right before execv, so it affects nothing but
      // the program. On failure the program is not started, since a case about a read-only folder
      // would prove nothing with the override still held.
      if (launch.no_folder_override && !DropFolderOverride()) _exit(kCannotDropOverride);
      execv(argv[0], argv.data());
      // Reached only if execv failed; 127 is the status a shell gives for a command it cannot
      // find.
      _exit(127);
    }
    close(full);
    if (file >= 0) close(file);
    // The parent must let go of the writing ends: while it held one, the pipe would never report
    // its end and Finish would wait until its deadline.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    // For ClosedPipe this is the reader going away, so that a write by the program raises SIGPIPE.
    // For File the pipe is simply not used. The value -1 tells Finish that there is nothing to
    // read here.
    if (launch.output == Output::ClosedPipe || launch.output == Output::File) {
      close(out_);
      out_ = -1;
    }
  }

  pid_t Pid() const { return pid_; }

  // Waits for the end, collecting the output; a program that has not ended
  // after two minutes is killed and fails the test.
  Outcome Finish() {
    // Both pipes are read in one loop, because a program blocked on a full standard error would
    // never finish its standard output. The loop ends when both pipes have reached their end,
    // which needs every process holding a writing end to close it, forked workers included. To be
    // called once: it closes the pipes and reaps the process.
    Outcome outcome{-1, "", ""};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
      std::vector<pollfd> open;
      for (const int fd : {out_, err_})
        if (fd >= 0) open.push_back({fd, POLLIN, 0});
      if (open.empty()) break;
      // The clock is looked at only when a full second brought neither output nor an end, so a
      // program that is slow but still writing is not cut off. After the kill the loop goes on and
      // collects what is left in the pipes.
      if (poll(open.data(), open.size(), 1000) == 0 && std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the program did not end";
        kill(pid_, SIGKILL);
      }
      for (const pollfd& p : open) {
        // Not only POLLIN counts: a pipe whose writers are gone reports POLLHUP, and the read
        // below then returns 0, which closes the descriptor.
        if (!p.revents) continue;
        char buffer[65536];
        const ssize_t got = read(p.fd, buffer, sizeof buffer);
        // A reference to the member, so that setting it to -1 takes this pipe out of the next
        // round's poll.
        int& fd = p.fd == out_ ? out_ : err_;
        if (got > 0) {
          (p.fd == out_ ? outcome.out : outcome.err).append(buffer, std::size_t(got));
        } else {
          close(fd);
          fd = -1;
        }
      }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // SIGTERM, signal 15, gives 143. A program that exits with 143 by itself looks the same as one
    // ended by the signal, and the tests do not tell the two apart.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read after waitpid, when the program can write no more to it, and put where captured output
    // would be, so the checks need not know which way the output went.
    if (!output_file_.empty()) outcome.out = ReadAll(output_file_);
    return outcome;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::string output_file_;  // where standard output went, for Output::File
};

// Runs the program from start to end. A test that has to look at the running processes or send a
// signal makes a Program itself and calls Finish later.
Outcome RunProgram(const Launch& launch) { return Program(launch).Finish(); }

// "pid (name) state ppid ...": the state and the parent.
bool ProcessState(pid_t pid, char& state, pid_t& parent) {
  // The name may itself hold blanks and parentheses, so the line is cut after its last ")". From
  // "42 (a) b) S 7 1" the rest is " S 7 1", which gives state S and parent 7. False means that the
  // process is gone or the line could not be read.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  std::istringstream rest(line.substr(line.rfind(')') + 1));
  return bool(rest >> state >> parent);
}

// Looks through all of /proc, where the folders with names of digits are processes. One that ends
// during the search fails in ProcessState and is left out, as are the ended ones still waiting to
// be reaped (state Z), so the result holds the children alive when they were looked at.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state;
    pid_t ppid;
    if (ProcessState(std::stoi(name), state, ppid) && ppid == parent && state != 'Z')
      children.push_back(std::stoi(name));
  }
  return children;
}

// Gone, or ended and waiting to be reaped.
bool Ended(pid_t pid) {
  char state;
  pid_t parent;
  return !ProcessState(pid, state, parent) || state == 'Z' || state == 'X';
}

// Tries the condition at once and then every 5 ms, for at most two minutes; false means that time
// ran out. Conditions may also store what they found: WaitForWorkers and FeedPipe take their
// result from the last try.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The workers are forked by the program's one child, its worker server.
std::vector<pid_t> WorkersOf(pid_t parent) {
  // Goes down exactly two generations, program to server to worker. Before the server has forked,
  // or after the program has ended, the list is empty.
  std::vector<pid_t> workers;
  for (const pid_t server : ChildrenOf(parent))
    for (const pid_t worker : ChildrenOf(server)) workers.push_back(worker);
  return workers;
}

std::vector<pid_t> WaitForWorkers(pid_t parent, std::size_t count) {
  std::vector<pid_t> workers;
  // The end of the program stops the waiting too, so one that fails at its start is reported now
  // and not after two minutes. The count must be met exactly, so the runs have to last long enough
  // for all the workers to be alive together.
  EXPECT_TRUE(WaitFor([&] { return (workers = WorkersOf(parent)).size() == count || Ended(parent); }));
  EXPECT_EQ(workers.size(), count);
  return workers;
}

// The table's run lines, "seed best generation optimum" each.
std::vector<std::string> TableRows(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, std::regex(" *[0-9]+ .*"))) rows.push_back(line);
  return rows;
}

// stoi skips leading blanks and stops after the first number, so the row "  100 930 57" gives 100.
int RowSeed(const std::string& row) { return std::stoi(row); }

std::string Replaced(std::string text, const Folder& folder) {
  // Puts in the values until no placeholder is left; 5 and 6 are the lengths of {dir} and {data}.
  // The search starts again from the front each time, so a value must not hold its own
  // placeholder, or the loop would not end.
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
    text.replace(at, 5, folder.Path().string());
  for (std::size_t at; (at = text.find("{data}")) != std::string::npos;)
    text.replace(at, 6, CORVANE_TEST_DATA);
  return text;
}

// Runs of ft10 from a file that take a while each (about 0.3 s for 3000
// generations, optimised), from the seed 100 on.
std::vector<std::string> LongRuns(const char* generations = "3000") {
  // The tests add --runs, --jobs and further options with Plus, and the seeds then count up from
  // 100: with --runs 4 they are 100 to 103. A hundred million generations serve where a run must
  // still be going when the test looks at it or ends it.
  return {"--file", Data("ft10.dat"), "--generations", generations, "--seed", "100"};
}

// Takes the first list by value, so that a list shared by several calls stays as it was.
std::vector<std::string> Plus(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Every case gets a new folder with a read-only "ro" in it. Messages and file lists are compared
// whole, so an extra warning or a temporary file left behind fails the case as surely as a wrong
// status.
TEST(BatchFaultTest, EachFaultGivesItsStatusItsMessageAndItsFiles) {
  const struct {
    const char* what;
    std::vector<std::string> args;  // {dir}: the case's folder, {data}: the test data
    Output output = Output::Captured;
    // In bytes; empty means no limit. The value has to be smaller than the output under test, and
    // it holds for every regular file the program writes.
    std::optional<rlim_t> file_size_limit;
    const char* earlier = nullptr;  // {dir}/earlier holds it before and must after
    int status;
    const char* err;
    // Whether the table has run lines. A failure found before the runs must leave it false, while
    // one met in writing a result afterwards must not cost the user the finished runs.
    bool runs_printed;
    // The folder "ro" is named here only where the case is about it; the loop below adds it to the
    // other lists, since it is always there.
    std::vector<std::string> files;  // what {dir} holds after
    // Texts standard output holds, in this order; Output::File puts it in
    // {dir}/stdout.
    std::vector<std::string> out_holds = {};
  } cases[] = {
      {"standard output is /dev/full",
       {"--benchmark", "ft06", "--seed", "1", "--runs", "2"},
       Output::DevFull,
       {},
       nullptr,
       1,
       "corvane-batch: standard output: No space left on device\n",
       false,
       {}},
      {"standard output is closed",
       {"--benchmark", "ft06", "--seed", "1", "--charts", "{dir}/charts"},
       Output::Closed,
       {},
       nullptr,
       1,
       "corvane-batch: standard output: Bad file descriptor\n",
       false,
       {}},
      {"help cannot be written either",
       {"--help"},
       Output::Closed,
       {},
       nullptr,
       1,
       "corvane-batch: standard output: Bad file descriptor\n",
       false,
       {}},
      {"the trace goes into a read-only folder: nothing runs",
       {"--benchmark", "ft06", "--runs", "2", "--trace", "{dir}/ro/trace.csv", "--charts", "{dir}/charts"},
       Output::Captured,
       {},
       nullptr,
       1,
       "corvane-batch: --trace: cannot write {dir}/ro/trace.csv: Permission denied\n",
       false,
       {"ro"}},
      {"the charts go below a read-only folder: nothing runs",
       {"--benchmark", "ft06", "--runs", "2", "--charts", "{dir}/ro/charts"},
       Output::Captured,
       {},
       nullptr,
       1,
       "corvane-batch: --charts: cannot write {dir}/ro/charts: Permission denied\n",
       false,
       {"ro"}},
      {"a missing charts folder is made with the folders above it",
       {"--benchmark", "ft06", "--runs", "2", "--seed", "5", "--charts", "{dir}/a/b"},
       Output::Captured,
       {},
       nullptr,
       0,
       "",
       true,
       {"a", "a/b", "a/b/ft06-s5-convergence.bmp", "a/b/ft06-s5-convergence.png", "a/b/ft06-s5-jobs.bmp",
        "a/b/ft06-s5-jobs.png", "a/b/ft06-s5-machines.bmp", "a/b/ft06-s5-machines.png",
        "a/b/ft06-s6-convergence.bmp", "a/b/ft06-s6-convergence.png", "a/b/ft06-s6-jobs.bmp",
        "a/b/ft06-s6-jobs.png", "a/b/ft06-s6-machines.bmp", "a/b/ft06-s6-machines.png"}},
      {"the trace fills the file size limit after good runs: they are printed, the earlier trace stays",
       {"--file", "{data}/ft06.dat", "--generations", "30", "--runs", "4", "--seed", "1", "--trace",
        "{dir}/earlier"},
       Output::Captured,
       1000,
       "seed,generation,best,average\n",
       1,
       "corvane-batch: --trace: cannot write {dir}/earlier: File too large\n",
       true,
       {"earlier"}},
      {"the schedule goes into a read-only folder: nothing runs",
       {"--benchmark", "ft06", "--runs", "2", "--trace", "{dir}/trace.csv", "--schedule", "{dir}/ro/s.csv"},
       Output::Captured,
       {},
       nullptr,
       1,
       "corvane-batch: --schedule: cannot write {dir}/ro/s.csv: Permission denied\n",
       false,
       {"ro"}},
      {"the schedule fills the file size limit after good runs: they are printed, the earlier schedule stays",
       {"--benchmark", "ft10", "--generations", "5", "--runs", "3", "--seed", "1", "--schedule",
        "{dir}/earlier"},
       Output::Captured,
       1000,
       "seed,job,operation,machine,start,end\n",
       1,
       "corvane-batch: --schedule: cannot write {dir}/earlier: File too large\n",
       true,
       {"earlier"}},
      {"a problem file cannot be written whole: the earlier one stays",
       {"--benchmark", "ft10", "--write-problem-file", "{dir}/earlier"},
       Output::Captured,
       100,
       "[0,1,]\n",
       1,
       "corvane-batch: --write-problem-file: cannot write {dir}/earlier: File too large\n",
       false,
       {"earlier"}},
      {"--target ub with no known upper bound is refused before the charts folder is made",
       {"--file", "{data}/ft06.dat", "--target", "ub", "--charts", "{dir}/charts"},
       Output::Captured,
       {},
       nullptr,
       2,
       "corvane-batch: --target ub: no upper bound is known for {data}/ft06.dat\n",
       false,
       {}},
      {"a device never ends",
       {"--file", "/dev/zero", "--jobs", "2"},
       Output::Captured,
       {},
       nullptr,
       2,
       "corvane-batch: --file: cannot read /dev/zero: it is a device, not a file\n",
       false,
       {}},
      {"a folder is no problem file",
       {"--file", "{dir}"},
       Output::Captured,
       {},
       nullptr,
       2,
       "corvane-batch: --file: cannot open {dir}: Is a directory\n",
       false,
       {}},
      {"the median of two makespans near 2^31 and an average beyond 2^31 / population",
       {"--file", "{data}/large_times.dat", "--population", "2", "--generations", "1", "--runs", "2",
        "--seed", "1", "--trace", "{dir}/trace.csv"},
       Output::Captured,
       {},
       nullptr,
       0,
       "",
       true,
       {"trace.csv"}},
      {"the trace goes to /dev/stdout, redirected into a file: the file keeps the table, then the trace",
       {"--benchmark", "ft06", "--seed", "1", "--runs", "2", "--trace", "/dev/stdout"},
       Output::File,
       {},
       nullptr,
       0,
       "",
       true,
       {"stdout"},
       {"runs 2: best", "\nseed,generation,best,average\n1,0,", "\n2,0,"}},
      {"the trace goes to the file standard output is redirected into, by its own name",
       {"--benchmark", "ft06", "--seed", "1", "--runs", "2", "--trace", "{dir}/stdout", "--schedule",
        "{dir}/stdout"},
       Output::File,
       {},
       nullptr,
       0,
       "",
       true,
       {"stdout"},
       {"runs 2: best", "\nseed,generation,best,average\n1,0,", "\nseed,job,operation,machine,start,end\n"}},
  };
  // A case that cannot be tried here is noted and passed over, so that the others still run;
  // GTEST_SKIP comes after the loop because it leaves the test.
  std::vector<std::string> skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    fs::create_directory(folder.Path() / "ro");
    // Without write permission nothing can be made, renamed or removed inside, while reading and
    // entering still work, which Listing needs.
    fs::permissions(folder.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    if (c.earlier) WriteText(folder.Path() / "earlier", c.earlier);
    Launch launch({}, c.output);
    launch.output_file = folder / "stdout";
    for (const std::string& arg : c.args) launch.args.push_back(Replaced(arg, folder));
    launch.file_size_limit = c.file_size_limit;
    // Looks at the arguments as written in the table, before {dir} is replaced. Only the cases
    // that write below "ro" ask for the drop, so the others are tried even where root cannot give
    // up the capability.
    launch.no_folder_override = std::any_of(
        c.args.begin(), c.args.end(), [](const std::string& arg) { return arg.starts_with("{dir}/ro/"); });
    const Outcome outcome = RunProgram(launch);
    if (outcome.status == kCannotDropOverride) {
      skipped.push_back(c.what);
      continue;
    }
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, Replaced(c.err, folder));
    EXPECT_EQ(!TableRows(outcome.out).empty(), c.runs_printed) << outcome.out;
    // An output sent elsewhere cannot be checked for silence this way: for a closed one or
    // /dev/full nothing comes back to the test.
    if (!c.runs_printed && c.output == Output::Captured) {
      EXPECT_EQ(outcome.out, "");
    }
    std::size_t at = 0;
    for (const std::string& text : c.out_holds) {
      // Each search starts where the text before was found, so the texts must appear in the order
      // listed: the table's summary, then the trace's heading, then its lines. After a miss there
      // is no position to go on from, hence the break.
      at = outcome.out.find(text, at);
      EXPECT_NE(at, std::string::npos) << text << " is missing from\n" << outcome.out;
      if (at == std::string::npos) break;
    }
    std::vector<std::string> files = c.files;
    // Completes the expected list and sorts it the way Listing sorts, so that the two can be
    // compared element by element.
    if (std::find(files.begin(), files.end(), "ro") == files.end()) files.push_back("ro");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(folder.Listing(), files);
    if (c.earlier) {
      // The earlier file must hold its old bytes: a failed write may neither truncate it nor leave
      // the part of the new text that fitted under the limit.
      EXPECT_EQ(ReadAll(folder.Path() / "earlier"), c.earlier);
    }
    // Among these cases only the one with the large times leaves a trace.csv, so the file's
    // presence picks it out. Two makespans of 2100000000 add up to 4200000000, beyond the
    // 2147483647 of a signed 32-bit number, and a sum that wrapped would show in the median and
    // the mean.
    if (fs::exists(folder.Path() / "trace.csv")) {
      // Sums in 64 bits: the median and the average are the makespan itself.
      EXPECT_NE(outcome.out.find("median 2100000000.0, mean 2100000000.00"), std::string::npos)
          << outcome.out;
      // The line of generation 0, with best and average equal: the average over a population of
      // two passes through the same sum of 4200000000.
      EXPECT_NE(ReadAll(folder.Path() / "trace.csv").find(",0,2100000000,2100000000\n"), std::string::npos);
    }
  }
  if (!skipped.empty())
    GTEST_SKIP() << "root here cannot give up CAP_DAC_OVERRIDE, so no folder is read-only to it: skipped \""
                 << skipped.front() << "\" and the like";
}

TEST(BatchFaultTest, JsonNumbersAreExact) {
  const Outcome outcome = RunProgram({{"--file", Data("large_times.dat"), "--population", "2",
                                       "--generations", "1", "--runs", "2", "--json"}});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // One generation gives two pairs, generation 0 and generation 1. The numbers must be written out
  // as whole digits, with no exponent and no rounding.
  EXPECT_NE(outcome.out.find("\"trace\": [[2100000000, 2100000000], [2100000000, 2100000000]]"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("\"median\": 2100000000, \"mean\": 2100000000,"), std::string::npos);
  // A mean that is no short decimal comes with every digit of the double.
  const Outcome third = RunProgram({{"--benchmark", "ft06", "--population", "2", "--generations", "1",
                                     "--runs", "3", "--seed", "1", "--json"}});
  std::smatch mean;
  // An assertion and not an expectation, because the match is used below and would be empty
  // without it.
  ASSERT_TRUE(std::regex_search(third.out, mean, std::regex("\"mean\": ([0-9.]+),")));
  std::smatch bests;
  std::string rest = third.out;
  long long sum = 0;
  // Collects the best of each run; asking for "generation" right after it passes over any other
  // "best" in the output. The suffix becomes a string of its own before it replaces rest, into
  // which the match still points.
  while (std::regex_search(rest, bests, std::regex("\"best\": ([0-9]+), \"generation\""))) {
    sum += std::stoll(bests[1]);
    rest = bests.suffix();
  }
  // Compared for equality, without a tolerance. A sum of 170 over 3 is 56.666666666666664 as a
  // double, and a text cut to 56.67 would read back as another number.
  EXPECT_EQ(std::stod(mean[1]), double(sum) / 3);
}

TEST(BatchFaultTest, SignalsEndEveryWorkerAtOnceAndTheFinishedRunsArePrinted) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Folder folder;
    // Eight runs for four workers, so that runs are still waiting or under way when the signal
    // comes.
    Program program(Launch(Plus(LongRuns(), {"--runs", "8", "--jobs", "4", "--charts", folder / "charts"})));
    const std::vector<pid_t> workers = WaitForWorkers(program.Pid(), 4);
    // Noted while the program lives: once it has ended, /proc no longer shows which processes were
    // its children.
    const std::vector<pid_t> servers = ChildrenOf(program.Pid());
    // A run's charts are saved after its record went to the parent.
    EXPECT_TRUE(WaitFor([&] {
      for (int seed = 100; seed < 108; ++seed)
        if (fs::exists(folder.Path() / "charts" / ("ft10-s" + std::to_string(seed) + "-machines.png")))
          return true;
      return false;
    }));
    // Sent to the program alone and not to a process group, so the end of the workers must come
    // from the program and its server.
    kill(program.Pid(), signal);
    const Outcome outcome = program.Finish();
    EXPECT_EQ(outcome.status, 128 + signal);
    // No waiting here: by the time the program has ended, its workers must have ended too.
    for (const pid_t worker : workers) EXPECT_TRUE(Ended(worker)) << worker;
    // The program ended after its worker server, which it reaped.
    ASSERT_EQ(servers.size(), 1u);
    // Stricter than Ended, which also accepts a process waiting to be reaped: with no entry in
    // /proc left, the server has been reaped.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(servers.front()))) << servers.front();
    const std::vector<std::string> rows = TableRows(outcome.out);
    EXPECT_GE(rows.size(), 1u);
    EXPECT_NE(outcome.out.find("runs " + std::to_string(rows.size()) + ": best"), std::string::npos);
    // The number in the message must be that of the rows printed. It depends on the moment the
    // signal arrives, so it is taken from the table and not fixed here.
    EXPECT_EQ(outcome.err, "corvane-batch: ended by signal " + std::to_string(signal) + " (" +
                               strsignal(signal) + "); " + std::to_string(rows.size()) +
                               " of 8 runs finished\n");
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
      return RowSeed(a) < RowSeed(b);
    }));
    // No chart is left half-written.
    for (const std::string& name : folder.Listing()) {
      if (name == "charts") continue;
      // Any name that is not a finished chart of the seeds 100 to 107 fails, such as a temporary
      // file.
      EXPECT_TRUE(std::regex_match(
          name, std::regex(R"(charts/ft10-s10[0-7]-(convergence|jobs|machines)\.(bmp|png))")))
          << name;
    }
  }
}

// Exhausted memory cannot be simulated under AddressSanitizer, which needs
// far more address space than a limit leaves.
#if !defined(__SANITIZE_ADDRESS__)
// The bytes of address space the program holds while its worker runs.
rlim_t ProgramSize() {
  // One run too long to end by itself keeps the program at a steady size while it is measured. The
  // callers add the room they want to allow and use the sum as an address space limit.
  Program program(Launch(Plus(LongRuns("100000000"), {"--runs", "1"})));
  WaitForWorkers(program.Pid(), 1);
  std::ifstream statm("/proc/" + std::to_string(program.Pid()) + "/statm");
  // The first number in statm is the total size in pages. With pages of 4096 bytes, 50000 pages
  // are 204800000 bytes. If it cannot be read, the size comes out as 0.
  rlim_t pages = 0;
  statm >> pages;
  kill(program.Pid(), SIGTERM);
  program.Finish();
  return pages * rlim_t(sysconf(_SC_PAGESIZE));
}

TEST(BatchFaultTest, AWorkerOutOfMemoryEndsTheProgramWithTheWindowsMessage) {
  // Room for the program and its worker as they start, but not for the
  // trace that a run of a hundred million generations keeps: the worker
  // says so as the window does and ends, and so does the program, with the
  // memory status.
  const rlim_t limit = ProgramSize() + (60u << 20);
  // A population of one without elite keeps the rest of the run small, so that the growing trace
  // is what meets the limit. The seed is fixed, so the run is the same each time.
  const std::vector<std::string> endless = {"--file", Data("ft06.dat"), "--population", "1",      "--elite",
                                            "0",      "--generations",  "100000000",    "--seed", "100"};
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* err;  // {dir}: the case's folder
  } cases[] = {
      {"runs", {"--runs", "3", "--json"}, "Memory Allocation Error!\n"},
      {"an experiment's runs",
       {"--runs", "3", "--record-trace", "--out", "{dir}/records"},
       "Memory Allocation Error!\ncorvane-batch: 3 runs: 0 made, 3 not made\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    Launch launch(endless);
    for (const std::string& arg : c.args) launch.args.push_back(Replaced(arg, folder));
    launch.address_space_limit = limit;
    const Outcome outcome = RunProgram(launch);
    // The same status is expected with and without records; only the experiment adds its count of
    // runs made and not made to the message.
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(outcome.err, Replaced(c.err, folder));
    EXPECT_EQ(outcome.out, "");
    // No run is recorded as made or as failed.
    for (const std::string& name : folder.Listing()) EXPECT_FALSE(name.ends_with(".json")) << name;
  }
}

TEST(BatchFaultTest, ARunThatMemoryCannotHoldIsRefusedBeforeAnyRun) {
  // The population areas of 4000 chromosomes of 100 000 genes alone take
  // 4.8 GB; 100 of them fit the room left.
  const rlim_t limit = ProgramSize() + (200u << 20);
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"runs", {"--instance", "tai_1000_100_1", "--population", "4000", "--seed", "1"}},
      {"an experiment's",
       {"--instance", "tai_1000_100_1", "--population", "100,4000", "--seed", "1", "--out", "{dir}/records"}},
      {"runs side by side",
       {"--instance", "tai_1000_100_1", "--population", "150", "--runs", "8", "--jobs", "8", "--seed", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    Launch launch({});
    for (const std::string& arg : c.args) launch.args.push_back(Replaced(arg, folder));
    launch.address_space_limit = limit;
    const Outcome outcome = RunProgram(launch);
    EXPECT_EQ(outcome.status, 2);
    // The sizes depend on the machine and are matched by their form only. The words about 8 runs
    // at a time are optional because just the last case has them.
    EXPECT_TRUE(std::regex_match(
        outcome.err,
        std::regex("corvane-batch: tai_1000_100_1: population [0-9]+ of 100000 genes needs "
                   "[0-9.]+ [MG]B( for each of 8 runs at a time)?; this machine has [0-9.]+ [MK]B "
                   "available; a smaller --population fits: at most [0-9]+\n")))
        << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // Refused before anything is made: the experiment leaves no records folder, although its first
    // population alone would have fitted.
    EXPECT_TRUE(folder.Listing().empty());
  }
}
#endif

// Whether the process maps a library of Qt.
bool MapsQt(pid_t pid) {
  // Reads the list of files mapped into the process. A process that has ended gives no lines and
  // so false, so the answer means something only while the process is alive; the callers' long
  // runs see to that.
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libQt") != std::string::npos) return true;
  return false;
}

TEST(BatchFaultTest, TheProcessesThatMakeRunsMapNoQtAndThoseThatDrawDo) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    // Expected of the program, its server and its workers alike.
    bool qt;
  } cases[] = {
      {"runs", Plus(LongRuns("100000000"), {"--runs", "2", "--jobs", "2"}), false},
      {"an experiment's runs",
       Plus(LongRuns("100000000"), {"--runs", "2", "--jobs", "2", "--out", "{dir}/records"}), false},
      {"a line of --list-runs",
       Plus(LongRuns("100000000"),
            {"--runs", "2", "--jobs", "2", "--out", "{dir}/records", "--shard", "1/2"}),
       false},
      // Handed to corvane-batch-draw, which keeps the window's START.
      {"runs that save their charts",
       Plus(LongRuns("100000000"), {"--runs", "2", "--jobs", "2", "--charts", "{dir}"}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    Launch launch({});
    for (const std::string& arg : c.args) launch.args.push_back(Replaced(arg, folder));
    Program program(launch);
    // A shard 1/2 of two runs is a single run, so one worker is all that comes; the other cases
    // have two runs and two jobs.
    const std::vector<pid_t> workers = WaitForWorkers(program.Pid(), c.args.back() == "1/2" ? 1 : 2);
    // The process number is the one the test started, so for the charts case the drawing program
    // must have taken that process over and not run as a child of it.
    EXPECT_EQ(MapsQt(program.Pid()), c.qt);
    for (const pid_t server : ChildrenOf(program.Pid()))
      EXPECT_EQ(MapsQt(server), c.qt) << "server " << server;
    for (const pid_t worker : workers) EXPECT_EQ(MapsQt(worker), c.qt) << "worker " << worker;
    kill(program.Pid(), SIGTERM);
    program.Finish();
  }
}

// The signals a process catches and blocks, from its status.
struct SignalMasks {
  std::uint64_t caught = 0, blocked = 0;
};
// The masks are hexadecimal after a label of seven characters, and stoull skips the tab between
// them. If the status cannot be read, both masks stay 0, which looks like a process that catches
// and blocks nothing.
SignalMasks MasksOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  SignalMasks masks;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) masks.caught = std::stoull(line.substr(7), nullptr, 16);
    if (line.rfind("SigBlk:", 0) == 0) masks.blocked = std::stoull(line.substr(7), nullptr, 16);
  }
  return masks;
}
bool HoldsEndingSignals(std::uint64_t mask) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    if (!(mask >> (signal - 1) & 1)) return false;
  return true;
}

// An ending signal ends each process its way: the program and its workers
// catch it (to end their runs and remove the files they are writing), the
// worker server blocks it and stays to reap the workers; merge and report
// catch it too, to remove the file they are writing.
TEST(BatchFaultTest, EachProcessTakesTheEndingSignalsItsWay) {
  {
    Program program(Launch(Plus(LongRuns("100000000"), {"--runs", "2", "--jobs", "2"})));
    const std::vector<pid_t> workers = WaitForWorkers(program.Pid(), 2);
    EXPECT_TRUE(HoldsEndingSignals(MasksOf(program.Pid()).caught));
    for (const pid_t server : ChildrenOf(program.Pid()))
      EXPECT_TRUE(HoldsEndingSignals(MasksOf(server).blocked)) << "server " << server;
    for (const pid_t worker : workers) {
      EXPECT_TRUE(HoldsEndingSignals(MasksOf(worker).caught)) << "worker " << worker;
      // A forked process inherits its parent's blocked signals, and the server blocks these. A
      // worker that did not unblock them would have its handlers in place and never be called.
      EXPECT_FALSE(HoldsEndingSignals(MasksOf(worker).blocked)) << "worker " << worker;
    }
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.Finish().status, 128 + SIGTERM);
  }
  Folder folder;
  // A population of two and one generation make the 400 runs quick; what counts is the number of
  // records, which gives merge enough to write to fill the pipe.
  ASSERT_EQ(RunProgram(Launch({"--benchmark", "ft06", "--population", "2", "--generations", "1", "--runs",
                               "400", "--seed", "0", "--jobs", "4", "--out", folder / "records"}))
                .status,
            0);
  // Standard output, a pipe not read while the table fills it, holds each
  // command in the middle of its output.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"merge", folder / "records", "--csv", "/dev/stdout"},
        std::vector<std::string>{"merge", folder / "records", "--json"}}) {
    // Braces are needed here: with parentheses, Program program(Launch(args)) would declare a
    // function named program.
    Program program{Launch(args)};
    // The signal may be sent only once the handlers are in place. Before that it would end the
    // process by default with the same status, 143, and the test would pass without having tried
    // them.
    EXPECT_TRUE(
        WaitFor([&] { return HoldsEndingSignals(MasksOf(program.Pid()).caught) || Ended(program.Pid()); }));
    EXPECT_TRUE(HoldsEndingSignals(MasksOf(program.Pid()).caught)) << args.back();
    kill(program.Pid(), SIGTERM);
    // Finish is the first to read from the pipe, so until here the command could not get rid of
    // its output and end by itself.
    EXPECT_EQ(program.Finish().status, 128 + SIGTERM);
  }
}

TEST(BatchFaultTest, NoWorkerOutlivesItsParentKilledOutright) {
  Program program(Launch(Plus(LongRuns("100000000"), {"--runs", "4", "--jobs", "4"})));
  const std::vector<pid_t> workers = WaitForWorkers(program.Pid(), 4);
  // SIGKILL cannot be caught, so the program has no chance to tell its server or workers anything;
  // they have to notice its end themselves.
  kill(program.Pid(), SIGKILL);
  EXPECT_EQ(program.Finish().status, 128 + SIGKILL);
  // Waits, unlike the test of the other signals: nobody is left whose end comes after that of the
  // workers, so they may end a little later.
  for (const pid_t worker : workers) EXPECT_TRUE(WaitFor([&] { return Ended(worker); })) << worker;
}

TEST(BatchFaultTest, AKilledWorkerLosesOnlyItsRunAndIsNamedWithItsSeed) {
  Program program(Launch(Plus(LongRuns(), {"--runs", "4", "--jobs", "2"})));
  const std::vector<pid_t> workers = WaitForWorkers(program.Pid(), 2);
  // Which seed this worker was at is not known, so the message is matched against all four and the
  // seed is read from it.
  kill(workers.front(), SIGKILL);
  const Outcome outcome = program.Finish();
  EXPECT_EQ(outcome.status, 3);
  std::smatch named;
  // Asserted because named[1] is used below. The pattern covers the whole of standard error, so a
  // second failed run would not match.
  ASSERT_TRUE(
      std::regex_match(outcome.err, named,
                       std::regex("corvane-batch: the run with seed (10[0-3]) failed: its worker process "
                                  "was killed by signal 9 \\(Killed\\)\n")))
      << outcome.err;
  // Another worker took over: every other run is there, in seed order.
  std::vector<int> seeds;
  for (const std::string& row : TableRows(outcome.out)) seeds.push_back(RowSeed(row));
  std::vector<int> others = {100, 101, 102, 103};
  // The pattern above allows only 100 to 103, so find always meets an element and erase gets a
  // valid position.
  others.erase(std::find(others.begin(), others.end(), std::stoi(named[1])));
  EXPECT_EQ(seeds, others);
  EXPECT_NE(outcome.out.find("runs 3: best"), std::string::npos);
}

TEST(BatchFaultTest, AKilledWorkerOfAnExperimentLeavesARecordThatSaysSo) {
  Folder folder;
  Program program(Launch(Plus(LongRuns(), {"--runs", "4", "--jobs", "2", "--out", folder / "records"})));
  const std::vector<pid_t> workers = WaitForWorkers(program.Pid(), 2);
  kill(workers.front(), SIGKILL);
  const Outcome outcome = program.Finish();
  EXPECT_EQ(outcome.status, 3);
  EXPECT_NE(outcome.err.find("4 runs: 3 made, 1 failed"), std::string::npos) << outcome.err;
  int failed = 0;
  // Visits every record and counts those marked as failed; the records of the three finished runs
  // are passed over.
  for (const auto& entry : fs::recursive_directory_iterator(folder.Path() / "records")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const std::string record((std::istreambuf_iterator<char>(in)), {});
    if (record.find("\"status\":\"failed\"") == std::string::npos) continue;
    ++failed;
    EXPECT_NE(record.find("\"error\":\"its worker process was killed by signal 9 (Killed)\""),
              std::string::npos)
        << record;
  }
  EXPECT_EQ(failed, 1);
  // Run again, the failed run is made and nothing else.
  const Outcome resumed = RunProgram(Launch(Plus(LongRuns(), {"--runs", "4", "--out", folder / "records"})));
  EXPECT_EQ(resumed.status, 0);
  EXPECT_EQ(resumed.err, "corvane-batch: 4 runs: 1 made, 3 already recorded\n");
}

// A complete experiment is only read: run again where nothing can be
// written, it tells so and ends well; one with a run to make cannot.
TEST(BatchFaultTest, ACompleteExperimentIsReadWhereNothingCanBeWritten) {
  Folder folder;
  const std::vector<std::string> args = {"--benchmark", "ft06", "--seed", "1",
                                         "--runs",      "2",    "--out",  folder / "records"};
  ASSERT_EQ(RunProgram(Launch(args)).status, 0);
  // The folders are gathered first and changed afterwards, so the walk never meets one whose
  // permissions have already been altered.
  std::vector<fs::path> folders = {folder.Path() / "records"};
  for (const auto& entry : fs::recursive_directory_iterator(folder.Path() / "records"))
    if (entry.is_directory()) folders.push_back(entry.path());
  for (const fs::path& read_only : folders)
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec);
  Launch again(args);
  // Root would otherwise write into the read-only folders, and the test would show nothing.
  again.no_folder_override = true;
  const Outcome complete = RunProgram(again);
  if (complete.status == kCannotDropOverride) GTEST_SKIP() << "root here cannot give up CAP_DAC_OVERRIDE";
  EXPECT_EQ(complete.status, 0) << complete.err;
  EXPECT_EQ(complete.err, "corvane-batch: 2 runs: 0 made, 2 already recorded\n");
  // Element 5 is the value of --runs, since args does not include the program's name. A third run
  // has no record yet, so this time the program must write.
  again.args[5] = "3";
  const Outcome grown = RunProgram(again);
  EXPECT_EQ(grown.status, 1);
  EXPECT_EQ(grown.err, "corvane-batch: --out: cannot write " + folder / "records" +
                           "/.corvane-batch: Permission denied\n");
  // A folder that cannot be read is the one named, by resume and merge alike.
  const fs::path& setup = folders.back();
  // Not even readable now. This is where the drop of CAP_DAC_READ_SEARCH matters too, since with
  // it root could still list the folder.
  fs::permissions(setup, fs::perms::none);
  again.args[5] = "2";
  const std::string unreadable = setup.string() + ": cannot be read (Permission denied)\n";
  EXPECT_EQ(RunProgram(again).err, "corvane-batch: --out: " + unreadable);
  Launch merge({"merge", folder / "records", "--csv", folder / "records.csv"});
  merge.no_folder_override = true;
  const Outcome merged = RunProgram(merge);
  EXPECT_EQ(merged.status, 2);
  EXPECT_EQ(merged.err, "corvane-batch: merge: " + unreadable);
  // Given back from the outside in, and before the Folder is destroyed: its destructor restores
  // only "ro" and could not empty these.
  for (const fs::path& writable : folders) fs::permissions(writable, fs::perms::owner_all);
}

TEST(BatchFaultTest, MergeWritesItsTableAfterItsJsonWhereBothGoToOneFile) {
  Folder folder;
  ASSERT_EQ(
      RunProgram(Launch({"--benchmark", "ft06", "--seed", "1", "--runs", "2", "--out", folder / "records"}))
          .status,
      0);
  // /dev/stdout names the very file that standard output is redirected into, so the two outputs
  // meet in one file and neither may overwrite the other.
  Launch merge({"merge", folder / "records", "--json", "--csv", "/dev/stdout"}, Output::File);
  merge.output_file = folder / "stdout";
  const Outcome outcome = RunProgram(merge);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("[\n{", 0), 0u) << outcome.out;
  // Both searches find a line end. In the text "]" followed by the heading, json_end is the line
  // end before the bracket, the bracket is one further and the line end after it two further,
  // which is where the second search must hit: nothing stands between the two outputs.
  const std::size_t json_end = outcome.out.find("\n]\n"), table = outcome.out.find("\ninstance,setup,");
  EXPECT_NE(json_end, std::string::npos) << outcome.out;
  EXPECT_EQ(table, json_end + 2) << outcome.out;
}

TEST(BatchFaultTest, AReaderThatClosesThePipeEndsTheProgramQuietly) {
  Program program(Launch(Plus(LongRuns(), {"--runs", "2", "--jobs", "2"}), Output::ClosedPipe));
  // Taken while the runs are going on; the pipe is noticed as closed only when the program first
  // writes to it.
  const std::vector<pid_t> workers = WaitForWorkers(program.Pid(), 2);
  const Outcome outcome = program.Finish();
  // SIGPIPE is 13, so the status is 141, the one a shell shows for a command whose reader has
  // gone.
  EXPECT_EQ(outcome.status, 128 + SIGPIPE);
  EXPECT_EQ(outcome.err, "");
  for (const pid_t worker : workers) EXPECT_TRUE(Ended(worker)) << worker;
}

// Writes the text into the named pipe once a reader opened it; with
// SIGPIPE blocked, a reader that goes away ends the writing.
std::thread FeedPipe(const std::string& path, std::string text, bool forever) {
  // The thread outlives the call, so it keeps its own copies of the path and the text. The caller
  // has to join it, after the program has ended or read what it needs.
  return std::thread([path, text = std::move(text), forever] {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    // Blocked for this thread only: a write to a pipe without a reader then fails, where it would
    // otherwise end the whole test process. Programs are started from the test's own thread and do
    // not inherit the mask.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    int fd = -1;
    // Opening a named pipe for writing without blocking fails until a reader has it open, so it is
    // tried again and again. A blocking open would hang, and join with it, if the program never
    // opened the pipe.
    WaitFor([&] { return (fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; });
    // Back to blocking writes, so that a full pipe makes the thread wait and does not end the loop
    // with an error.
    fcntl(fd, F_SETFL, 0);
    do {
      if (write(fd, text.data(), text.size()) < 0) break;
    } while (forever);
    close(fd);
  });
}

TEST(BatchFaultTest, ANamedPipeIsReadOnceWhateverTheNumberOfWorkers) {
  const struct {
    const char* option;
    const char* file;
  } inputs[] = {{"--file", "ft06.dat"}, {"--instance", "small_instance.txt"}};
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.option);
    Folder folder;
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::string> common = {"--generations", "20", "--runs", "4", "--seed", "1"};
    // The same runs from the regular file give the output to compare with. It is made with a
    // different number of jobs, which must not show in the table.
    const Outcome from_file = RunProgram({Plus({input.option, Data(input.file)}, common)});
    // The text is written once and then the pipe is closed. What one process has read is gone for
    // the others, so a worker that opened the pipe again would not get the problem.
    std::thread feeder = FeedPipe(pipe, ReadAll(Data(input.file)), false);
    const Outcome from_pipe = RunProgram({Plus({input.option, pipe, "--jobs", "2"}, common)});
    feeder.join();
    EXPECT_EQ(from_pipe.status, 0) << from_pipe.err;
    EXPECT_EQ(from_pipe.out, from_file.out);
    EXPECT_EQ(TableRows(from_pipe.out).size(), 4u);
  }
}

TEST(BatchFaultTest, AnInputThatNeverEndsIsRefusedAtItsBound) {
  Folder folder;
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The feeder goes on until a write fails, which happens when the program closes the pipe. So
  // join returns only if the program really stopped reading.
  std::thread feeder = FeedPipe(pipe, std::string(4096, '['), true);
  const Outcome outcome = RunProgram({{"--file", pipe, "--jobs", "2"}});
  feeder.join();
  EXPECT_EQ(outcome.status, 2);
  // The bound is 2^20 bytes, 256 of the feeder's blocks of 4096. The pipe's length is not known
  // beforehand, so the limit has to be noticed while reading.
  EXPECT_EQ(outcome.err, "corvane-batch: --file: " + pipe + ": longer than 1048576 bytes\n");
}

TEST(BatchFaultTest, TheWorkersReadTheProblemBytesAsTheyAre) {
  // A byte-order mark and a NUL between the rows change nothing for the
  // window's reader, in the parent or in the workers.
  Folder folder;
  // The NUL is added as a string of one character, because a literal with it would end there when
  // turned into a string.
  WriteText(folder.Path() / "marked.dat", "\xEF\xBB\xBF" + std::string(1, '\0') + ReadAll(Data("ft06.dat")));
  const std::vector<std::string> common = {"--generations", "20", "--runs", "4",
                                           "--seed",        "1",  "--jobs", "2"};
  const Outcome plain = RunProgram({Plus({"--file", Data("ft06.dat")}, common)});
  const Outcome marked = RunProgram({Plus({"--file", folder / "marked.dat"}, common)});
  EXPECT_EQ(marked.status, 0) << marked.err;
  // The whole output must be the same, so neither the problem nor anything shown of it may depend
  // on the added bytes.
  EXPECT_EQ(marked.out, plain.out);
}

// What a colleague sharing the folders can plant or name, and the ends the
// documentation gives: each case a bash script (errors end it) run in the
// case's folder: {prog} the program, {data} the test data, {limit} an
// address space limit for ulimit -v that the program starts in but a long
// run outgrows. Its status and standard error are the case's; then the
// check runs there and must succeed. A script that writes its process
// number into the file pid before it execs the program gives {pid}.
TEST(BatchFaultTest, PlantedNamesAndLinksRunNothingWriteNothingOutsideAndEachEndHasItsStatus) {
  // The common end of the messages about control characters; the cases put the option and the
  // escaped path before it.
  const std::string control =
      " holds a control character; an experiment's paths and names hold none, so that --list-runs prints "
      "each run as one line\nTry 'corvane-batch --help'.\n";
  // Makes the two records a case starts from. Its own message is thrown away, because the standard
  // error of the whole script is compared exactly.
  const std::string records = "{prog} --benchmark ft06 --seed 1 --runs 2 --out r 2>/dev/null\n";
  // What one line of --list-runs says when it is run: each is a shard of a single run, so two
  // listings of two lines give the text four times.
  const std::string made_one = "corvane-batch: 1 run: 1 made\n";
  // Longer than the 255 bytes a file name may have on the usual Linux file systems, so it can be
  // the name of a collection's member but not of a file or folder.
  const std::string long_name(300, 'b');
  // A collection of two instances, the first named by $1.
  const std::string collection =
      R"sh(collection() { printf 'instance %s\n d\n+++\n2 2\n0 1 1 1\n1 1 0 1\ninstance other\n d\n+++\n2 2\n0 1 1 1\n1 1 0 1\n' "$1"; }
          )sh";
  const std::string not_utf8 =
      " is not UTF-8 text; an experiment's records are JSON, which holds only UTF-8\n";
  const std::string read_again =
      ": an experiment's problem file is read again by each process that makes its runs (its workers, each "
      "command --list-runs prints); give a regular file\n";
  const struct {
    const char* what;
    std::string script;
    int status;
    // Filled in after the script has run, so {pid} can be the number the script wrote down.
    std::string err;  // {dir}, {pid}, {host}
    // Left out where the status and the message say enough. It starts in the case's folder and
    // sees what the script left there.
    std::string check{};
    // Where the script's standard output goes. In the ClosedPipe cases the program is started with
    // exec, so it takes the place of bash and its own end by SIGPIPE gives the 141.
    Output output = Output::Captured;
  } cases[] = {
      {"a newline in the experiment file's out: nothing is listed for sh",
       R"sh(printf '%s\n' 'benchmark = "ft06"' 'seed = 1' 'runs = 2' 'out = "r\nid > x\n"' > e.toml
          {prog} --experiment e.toml --list-runs | sh)sh",
       2, "corvane-batch: e.toml: out: {dir}/r\\x0Aid > x\\x0A" + control, R"sh([ "$(ls -A)" = e.toml ])sh"},
      {"a newline in the experiment file's out: nothing is listed for parallel",
       R"sh(printf '%s\n' 'benchmark = "ft06"' 'seed = 1' 'runs = 2' 'out = "r\nid > x\n"' > e.toml
          {prog} --experiment e.toml --list-runs | parallel)sh",
       2, "corvane-batch: e.toml: out: {dir}/r\\x0Aid > x\\x0A" + control, R"sh([ "$(ls -A)" = e.toml ])sh"},
      {"a newline in --out",
       R"sh({prog} --benchmark ft06 --seed 1 --out "$(printf 'r\nid > x')" --list-runs | parallel)sh", 2,
       "corvane-batch: --out: {dir}/r\\x0Aid > x" + control, R"sh([ -z "$(ls -A)" ])sh"},
      {"a --file named with a newline",
       R"sh(cp {data}/ft06.dat "$(printf 'p\nid > x\n.dat')"
          {prog} --file p*.dat --seed 1 --out r --list-runs | parallel)sh",
       2, "corvane-batch: --file: {dir}/p\\x0Aid > x\\x0A.dat" + control, "[ ! -e x ] && [ ! -e r ]"},
      {"a newline in the current folder, which the listed paths start with",
       R"sh(mkdir "$(printf 'w\nid > x')" && cd w*
          {prog} --benchmark ft06 --seed 1 --out r --list-runs | parallel)sh",
       2, "corvane-batch: --out: {dir}/w\\x0Aid > x/r" + control, "[ ! -e w*/x ] && [ ! -e w*/r ]"},
      {"a NUL in the experiment file's out",
       R"sh(printf '%s\n' 'benchmark = "ft06"' 'seed = 1' 'out = "o\u0000x"' > e.toml
          {prog} --experiment e.toml)sh",
       2, "corvane-batch: e.toml: out: {dir}/o\\x00x" + control, R"sh([ "$(ls -A)" = e.toml ])sh"},
      {"quotes, blanks and $ stay in one line each, for parallel and for sh",
       R"sh(mkdir "it's a \$dir;" && cd "it's a \$dir;"
          {prog} --benchmark ft06 --seed 1 --runs 2 --out 'p q' --list-runs | parallel
          {prog} --benchmark ft06 --seed 1 --runs 2 --out "s'h" --list-runs | sh)sh",
       0, made_one + made_one + made_one + made_one,
       R"sh(cd "it's a \$dir;" && ls 'p q'/ft06/*/s1.json 'p q'/ft06/*/s2.json "s'h"/ft06/*/s1.json "s'h"/ft06/*/s2.json)sh"},
      {"a link planted as the next process's claim file is refused, not followed",
       R"sh(echo secret > victim && mkdir out && ln -s ../victim "out/.claim-$(hostname)-$$" && echo $$ > pid
          exec {prog} --benchmark ft06 --seed 1 --runs 2 --out out)sh",
       1, "corvane-batch: --out: cannot write out/.claim-{host}-{pid}: File exists\n",
       R"sh([ "$(cat victim)" = secret ] && [ -L out/.claim-* ])sh"},
      {"a link planted as a failed run's record is refused, and what it names is left alone",
       records + R"sh(record=$(echo r/ft06/*/s1.json)
          sed 's/"status":"done"/"status":"failed"/' $record > victim && cp victim victim.before
          ln -sf "$PWD/victim" $record
          {prog} --benchmark ft06 --seed 1 --runs 2 --out r)sh",
       2,
       "corvane-batch: --out: r/ft06/p50-g200-c0.6-m0.02-e0.03-roulette-ea3cb8dd/s1.json: a symbolic link "
       "inside a "
       "records folder; records are read only from the folders and files themselves (put what it links to in "
       "its "
       "place)\n",
       R"sh(cmp victim victim.before && [ -L r/ft06/*/s1.json ])sh"},
      {"a link planted as a claim is refused, and what it leads to is never shown",
       records + R"sh(rm r/ft06/*/s2.json && ln -s /etc/passwd r/ft06/$(ls r/ft06)/s2.claim
          {prog} --benchmark ft06 --seed 1 --runs 2 --out r)sh",
       2,
       "corvane-batch: --out: r/ft06/p50-g200-c0.6-m0.02-e0.03-roulette-ea3cb8dd/s2.claim: a symbolic link "
       "inside a records folder; records are read only from the folders and files themselves (put what it "
       "links to in its place)\n",
       R"sh([ -L r/ft06/*/s2.claim ] && [ ! -e r/ft06/*/s2.json ])sh"},
      {"a link that leads nowhere where a shard's setup folder goes is refused as a link",
       R"sh(mkdir -p r/ft06 && ln -s /nowhere/at/all r/ft06/p50-g200-c0.6-m0.02-e0.03-roulette-ea3cb8dd
          {prog} --benchmark ft06 --seed 1 --runs 2 --out r --shard 1/2)sh",
       2,
       "corvane-batch: --out: r/ft06/p50-g200-c0.6-m0.02-e0.03-roulette-ea3cb8dd: a symbolic link inside a "
       "records folder; records are read only from the folders and files themselves (put what it links to "
       "in its place)\n",
       R"sh([ -L r/ft06/p50-* ] && [ ! -e /nowhere ])sh"},
      {"a name longer than a file's may be is no such instance",
       "{prog} --instance " + long_name + " --seed 1 --out r", 2,
       "corvane-batch: --instance: no file or bundled instance named '" + long_name +
           "' (corvane-batch --list-instances lists the bundled ones)\n",
       "[ ! -e r ]"},
      {"a collection's member of a name longer than a file's is found by name, its folder's name cut",
       collection + "collection " + long_name + " > c.txt\n{prog} --instance c.txt#" + long_name +
           " --seed 1 --runs 2 --out r",
       0, "corvane-batch: 2 runs: 2 made\n",
       R"sh([ "$(ls r | wc -L)" = 255 ] && ls r/*/*/s1.json r/*/*/s2.json)sh"},
      {"and so is every member with FILE#*",
       collection + "collection " + long_name + " > c.txt\n{prog} --instance 'c.txt#*' --seed 1 --out r", 0,
       "corvane-batch: 2 runs: 2 made\n", "ls r/other/*/s1.json"},
      {"an instance file whose name is not UTF-8", R"sh(cp {data}/small_instance.txt $'\xff.txt'
          {prog} --instance $'\xff.txt' --seed 1 --out r)sh",
       2, "corvane-batch: --instance \\xFF.txt: its name \\xFF" + not_utf8, "[ ! -e r ]"},
      {"a problem file whose name is not UTF-8, listed", R"sh(cp {data}/ft06.dat $'\xfe.dat'
          {prog} --file $'\xfe.dat' --seed 1 --out r --list-runs)sh",
       2, "corvane-batch: --file \\xFE.dat: its name \\xFE" + not_utf8},
      {"a member whose name is not UTF-8", collection + R"sh(collection $'e\xff' > c.txt
          {prog} --instance 'c.txt#*' --seed 1 --out r)sh",
       2, "corvane-batch: --instance c.txt#e\\xFF: its name e\\xFF" + not_utf8, "[ ! -e r ]"},
      {"a problem whose name is not UTF-8 is not written as JSON", R"sh(cp {data}/ft06.dat $'\xfe.dat'
          {prog} --file $'\xfe.dat' --seed 1 --json)sh",
       2,
       "corvane-batch: --json: \\xFE.dat is not UTF-8 text, which JSON holds only\nTry 'corvane-batch "
       "--help'.\n"},
      {"standard input as an experiment's problem file",
       "cat {data}/ft06.dat | {prog} --file /dev/stdin --runs 2 --jobs 2 --seed 1 --out r", 2,
       "corvane-batch: --file: /dev/stdin is a descriptor of this process" + read_again, "[ ! -e r ]"},
      {"standard input redirected from a file, too",
       "{prog} --file /dev/stdin --runs 2 --jobs 2 --seed 1 --out r < {data}/ft06.dat", 2,
       "corvane-batch: --file: /dev/stdin is a descriptor of this process" + read_again, "[ ! -e r ]"},
      {"a process substitution as --list-runs' instance", R"sh(exec 3< <(cat {data}/small_instance.txt)
          {prog} --instance /dev/fd/3 --seed 1 --out r --list-runs)sh",
       2, "corvane-batch: --instance: /dev/fd/3 is a descriptor of this process" + read_again},
      {"a named pipe among an experiment's problems",
       "mkfifo p && {prog} --benchmark ft06 --file p --seed 1 --out r", 2,
       "corvane-batch: --file p: p is a pipe" + read_again, "[ ! -e r ]"},
      {"the trace and the schedule to one file",
       "{prog} --benchmark ft06 --seed 1 --runs 2 --trace same.csv --schedule same.csv", 2,
       "corvane-batch: --schedule same.csv is the file of --trace same.csv too; give each output a file of "
       "its own\n",
       "[ ! -e same.csv ]"},
      {"the schedule to a link to the trace", R"sh(echo before > trace.csv && ln -s trace.csv link.csv
          {prog} --benchmark ft06 --seed 1 --runs 2 --trace trace.csv --schedule link.csv)sh",
       2,
       "corvane-batch: --schedule link.csv is the file of --trace trace.csv too; give each output a file of "
       "its own\n",
       R"sh([ "$(cat trace.csv)" = before ])sh"},
      {"merge's table onto a record it reads", records + R"sh(cp r/ft06/*/s1.json before
          {prog} merge r --csv r/ft06/*/s1.json)sh",
       2,
       "corvane-batch: merge: --csv r/ft06/p50-g200-c0.6-m0.02-e0.03-roulette-ea3cb8dd/s1.json is the record "
       "r/ft06/p50-g200-c0.6-m0.02-e0.03-roulette-ea3cb8dd/s1.json, which merge reads; write the table "
       "elsewhere\n",
       "cmp before r/ft06/*/s1.json"},
      {"an empty trace name", "{prog} --benchmark ft06 --seed 1 --runs 2 --trace ''", 2,
       "corvane-batch: --trace needs a name, not ''\nTry 'corvane-batch --help'.\n"},
      {"an empty records folder name", "{prog} --benchmark ft06 --seed 1 --runs 2 --out ''", 2,
       "corvane-batch: --out needs a name, not ''\nTry 'corvane-batch --help'.\n"},
      {"an empty report folder name", records + "{prog} report r --out ''", 2,
       "corvane-batch: --out needs a name, not ''\nTry 'corvane-batch --help'.\n", "[ ! -e index.html ]"},
      {"an empty export folder name", records + "{prog} export r --format iohprofiler --out ''", 2,
       "corvane-batch: --out needs a name, not ''\nTry 'corvane-batch --help'.\n"},
      {"an empty converted file name", "{prog} convert --benchmark ft06 --to standard --out ''", 2,
       "corvane-batch: --out needs a name, not ''\nTry 'corvane-batch --help'.\n"},
      {"links planted as a report's file and its plots folder are replaced",
       records + R"sh(echo secret > victim && mkdir report elsewhere
          ln -s ../victim report/statistics.csv && ln -s ../elsewhere report/plots
          {prog} report r --out report > /dev/null)sh",
       0, "",
       R"sh([ "$(cat victim)" = secret ] && [ -z "$(ls -A elsewhere)" ] && [ ! -L report/statistics.csv ] &&
          [ -f report/statistics.csv ] && [ ! -L report/plots ] && ls report/plots/*.svg)sh"},
      {"a link planted as a chart file is replaced",
       R"sh(echo secret > victim && mkdir charts && ln -s ../victim charts/ft06-s1-jobs.png
          {prog} --benchmark ft06 --seed 1 --charts charts > /dev/null)sh",
       0, "",
       R"sh([ "$(cat victim)" = secret ] && [ ! -L charts/ft06-s1-jobs.png ] && [ -s charts/ft06-s1-jobs.png ])sh"},
      {"a link named as the trace is followed",
       R"sh(echo earlier > target && ln -s target trace.csv
          {prog} --benchmark ft06 --seed 1 --runs 2 --trace trace.csv > /dev/null)sh",
       0, "", R"sh([ -L trace.csv ] && [ "$(head -n 1 target)" = seed,generation,best,average ])sh"},
      {"a problem file of exactly the bound without its last line end runs in the workers",
       R"sh(problem=$(cat {data}/ft06.dat)
          { head -c $((1048576 - ${#problem})) /dev/zero | tr '\0' '\n'; printf %s "$problem"; } > big.dat
          [ "$(stat -c %s big.dat)" = 1048576 ]
          {prog} --file big.dat --generations 5 --runs 2 --jobs 2 --seed 1 > /dev/null)sh",
       0, ""},
      {"the trace to /dev/stdout, a pipe whose reader is gone",
       "exec {prog} --benchmark ft06 --seed 1 --runs 2 --trace /dev/stdout", 141, "", "", Output::ClosedPipe},
      {"the schedule to /dev/stdout, a pipe whose reader is gone",
       "exec {prog} --benchmark ft06 --seed 1 --runs 2 --schedule /dev/stdout", 141, "", "",
       Output::ClosedPipe},
      {"merge's table to /dev/stdout, a pipe whose reader is gone",
       records + "exec {prog} merge r --csv /dev/stdout", 141, "", "", Output::ClosedPipe},
      {"the problem file to /dev/stdout, a pipe whose reader is gone",
       "exec {prog} --benchmark ft06 --write-problem-file /dev/stdout", 141, "", "", Output::ClosedPipe},
      {"a converted problem to /dev/stdout, a pipe whose reader is gone",
       "exec {prog} convert --benchmark ft06 --to standard --out /dev/stdout", 141, "", "",
       Output::ClosedPipe},
      {"an experiment file that is a device", "{prog} --experiment /dev/zero", 2,
       "corvane-batch: cannot read /dev/zero: it is a device, not a file\nTry 'corvane-batch --help'.\n"},
      {"an experiment file piped into standard input, its paths from the current folder",
       R"sh(printf '%s\n' 'benchmark = "ft06"' 'seed = 1' 'runs = 2' 'out = "r"' | {prog} --experiment /dev/stdin)sh",
       0, "corvane-batch: 2 runs: 2 made\n", "ls r/ft06/*/s1.json r/ft06/*/s2.json"},
      {"memory runs out in the middle of a run: the window's message, and no other run is given out",
       R"sh(ulimit -v {limit}
          {prog} --file {data}/ft06.dat --population 4 --generations 100000000 --runs 3 --jobs 1 --seed 1 \
            --trace trace.csv)sh",
       255, "Memory Allocation Error!\n"},
      {"a grid of 400 000 setups is listed within a small address space, one setup at a time",
       R"sh(ulimit -v {limit}
          {prog} --benchmark ft06 --population $(seq -s, 1 200) --generations $(seq -s, 1 2000) --seed 1 \
            --out g --list-runs | tail -n 1 > last)sh",
       0, "", R"sh(grep -q -- ' --shard 399999/400000$' last && [ ! -e g ])sh"},
      // Records are written by threads of their own: each thread's calls in
      // a file of their own (calls.TID). LeakSanitizer cannot run under
      // ptrace, so a sanitizer build looks for no leaks here.
      // The sync after the rename is of the folder, or of the whole file
      // system (syncfs, given the record).
      {"a record's folder is synced after its rename",
       R"sh(strace -o /dev/null true 2>/dev/null || exit 77
          export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
          strace -ff -y -e trace=fsync,syncfs,rename -o calls {prog} --benchmark ft06 --seed 1 --runs 1 --out r)sh",
       0, "corvane-batch: 1 run: 1 made\n",
       R"sh(for calls in calls.*; do
              grep '^[a-z]' $calls | grep -A 1 '^rename(.*/s1\.json")' | tail -n 1 |
                grep -Eq '^(fsync\([0-9]*<{dir}/r/ft06/[^/>]*>\)|syncfs\([0-9]*<{dir}/r/ft06/[^/>]*/s1\.json>\))' &&
                exit 0
            done
            exit 1)sh"},
  };
  // Measured at most once, when the first case that needs it comes up, because ProgramSize has to
  // start a program and wait for its worker.
  std::optional<rlim_t> limit;
  std::vector<std::string> skipped;
  char host[256] = {};
  // One byte less than the array holds, so that the last one stays zero and the name is terminated
  // even if it was cut.
  gethostname(host, sizeof host - 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    auto replaced = [&](std::string text) {
      // Read anew at every call: before the script has run the file is missing and {pid} becomes
      // empty, afterwards it holds the number. The line end that echo wrote is cut off.
      std::string pid = ReadAll(folder.Path() / "pid");
      pid = pid.substr(0, pid.find('\n'));
      // The limit is kept in bytes, but ulimit -v counts in units of 1024, hence the division.
      // Test folder and data are filled in last by Replaced.
      for (const auto& [name, value] : {std::pair<std::string, std::string>{"{prog}", CORVANE_BATCH_PROGRAM},
                                        {"{pid}", pid},
                                        {"{host}", host},
                                        {"{limit}", limit ? std::to_string(*limit / 1024) : ""}})
        for (std::size_t at; (at = text.find(name)) != std::string::npos;)
          text.replace(at, name.size(), value);
      return Replaced(text, folder);
    };
    if (c.script.find("{limit}") != std::string::npos) {
#if defined(__SANITIZE_ADDRESS__)
      // ProgramSize does not exist in such a build, so these cases are noted as skipped and the
      // rest are still tried.
      skipped.push_back(c.what);
      continue;
#else
      // Room for the worker and its GA (about 130 MB more), not for a run
      // whose trace grows for millions of generations.
      if (!limit) limit = ProgramSize() + (200u << 20);
#endif
    }
    auto bash = [&](const std::string& script, Output output) {
      // With -e the script ends at its first failing command, and pipefail gives a pipeline the
      // status of a part that failed. So "{prog} ... | sh" ends with the program's 2 although sh
      // itself, given nothing to do, succeeds.
      Launch launch({"-c", "set -eo pipefail\ncd " + folder.Path().string() + "\n" + replaced(script)},
                    output);
      launch.program = "/bin/bash";
      return RunProgram(launch);
    };
    const Outcome outcome = bash(c.script, c.output);
    // The status a script gives itself when a tool it needs does not work here, as the strace case
    // does; its message and check are then not looked at.
    if (outcome.status == 77) {
      skipped.push_back(c.what);
      continue;
    }
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err, replaced(c.err));
    if (!c.check.empty()) {
      // A second bash, always captured, so that its output can be shown if the check fails. With
      // -e each line of the check has to succeed, not just the last.
      const Outcome checked = bash(c.check, Output::Captured);
      EXPECT_EQ(checked.status, 0) << c.check << "\n" << checked.out << checked.err;
    }
  }
  // Comes after the loop, so that a missing tool hides no failure of the other cases; the first
  // case skipped is named as an example.
  if (!skipped.empty())
    GTEST_SKIP() << "no strace or no room to limit memory here: skipped \"" << skipped.front() << "\"";
}

}  // namespace
