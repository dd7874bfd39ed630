// Files written whole or not at all, and the checks, made before anything
// is done, that they can be: the one way every program of Corvane writes a
// file. Plain POSIX: no Qt.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// An output that cannot be written; the text names it and says why.
class OutputError : public std::runtime_error {
 public:
  explicit OutputError(const std::string& what, int error = 0) : std::runtime_error(what), error_(error) {}
  // The errno of the failure, or 0 when none tells it.
  int Error() const { return error_; }

 private:
  int error_;
};

// What WriteOutputFile does with what is at the path already.
enum class AtPath {
  // A target the user names (--trace FILE): a symbolic link is followed; a
  // device or a named pipe is written straight into, and so is the file
  // that standard output or standard error is open on for writing (below).
  Follow,
  // A file the program names in a folder it owns (records, the report's
  // files, charts): whatever is at the name, a symbolic link, a named pipe
  // or a file, is replaced by the new file, so that nothing outside the
  // folder is written.
  Replace,
  // A file that must be new (a claim): created with O_CREAT | O_EXCL |
  // O_NOFOLLOW, and refused when anything, a link included, is at the name.
  Refuse,
};

// Writes the text as the file at path: into a new file beside it, renamed
// over it once complete, so that a failure leaves the file that was there
// untouched and no fragment; the folder is synced after the rename, so that
// the file is there after a power cut. With AtPath::Follow the file that
// standard output or standard error is open on for writing (/dev/stdout, or
// the file the shell redirected it into, by any name) takes the text
// through that descriptor, after what the program wrote to it before and
// ahead of what it writes later, so that both stay in the file whole; a
// program flushes its buffered standard output first. AtPath::Refuse writes
// the new file in place and removes it again when the writing fails. Raises
// OutputError.
void WriteOutputFile(const std::string& path, std::string_view text, AtPath at_path = AtPath::Follow);

// A text made piece by piece: the function hands each piece in turn to the
// writer it is given.
using TextPieces = std::function<void(const std::function<void(std::string_view piece)>& write)>;
// As WriteOutputFile, for a text written as it is made, so that a long one
// is never held whole.
void WriteOutputFileInPieces(const std::string& path, const TextPieces& pieces,
                             AtPath at_path = AtPath::Follow);

// A new file beside a target, to be renamed over it once complete, named
// <target>.tmp-<host>-<pid>-<n> (the target's name shortened where the
// whole would be longer than a name may be). While it is there, its name is
// listed for RemoveTemporaryFilesOnSignals. Making the first one in a folder
// removes, once per folder and process, the ones there of this host's
// processes that have ended (killed outright, say). Move-only.
class TemporaryFile {
 public:
  // Made empty and open for writing; Error() tells why not.
  explicit TemporaryFile(const std::string& target);
  // Closed, and removed unless it was renamed over its target.
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;

  int Error() const { return error_; }  // the errno of the making, or 0
  int Descriptor() const { return fd_; }
  const std::string& Name() const { return name_; }
  // Closes the descriptor: the errno of a failed close, or 0.
  int Close();
  // Renames the file over its target, which it then is: the errno, or 0.
  int RenameOverTarget();

 private:
  void Release();
  std::string target_, name_;
  int fd_ = -1;
  int error_ = 0;
  void* listed_ = nullptr;  // its entry in the list of names to remove
};

// From then on, SIGINT, SIGTERM and SIGHUP (those not ignored at the time:
// nohup's stay ignored) remove every TemporaryFile of this process that is
// there, call also (an async-signal-safe function: a program's end of its
// child processes) when given, then end the process by the signal as before,
// and so with the same status. The removal is async-signal-safe: it reads
// the list of names without a lock, and waits for a file another thread is
// making at that moment. A handler installed later (a watch of the signals
// while runs are made) takes the signals instead until it puts this one
// back.
void RemoveTemporaryFilesOnSignals(void (*also)() = nullptr);

// The steps of the writer, for a writer of its own that syncs files in
// groups (an experiment's records, each a TemporaryFile renamed over its
// target); each returns the errno of its failure, or 0.
// The folder that holds path ("." for a bare name).
std::string FolderOf(const std::string& path);
// Syncs the folder, so that a name made or changed in it outlasts a power
// cut. A folder that cannot be opened for reading cannot be synced, and a
// file system that cannot sync folders (EINVAL) keeps its names as it does:
// both pass.
int SyncFolder(const std::string& folder);
// The whole text written to the descriptor.
int WriteAllTo(int fd, std::string_view text);

// Where a file is, to tell whether two names reach one file: its device
// and inode or, for a file not there yet, those of the folder it would be
// made in and its name there.
struct FilePlace {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty for a file that is there
  bool operator==(const FilePlace&) const = default;
};
// The file an output named by the user (AtPath::Follow) replaces, links
// followed as the writer follows them; none for an output the writer writes
// straight into (a device, a pipe, the file standard output or error is
// open on), which takes every output given to it in turn, or for one whose
// folder is not there. Two outputs with one place would lose the first.
std::optional<FilePlace> PlaceOfOutput(const std::string& path);
// The file at path (links followed), or none when nothing is there.
std::optional<FilePlace> PlaceOfFile(const std::string& path);

// Raises OutputError unless WriteOutputFile could write path (links
// followed): a file is created beside it and removed again, nothing else
// changes.
void CheckOutputFile(const std::string& path);

// Makes the folder and every missing folder above it, as mkdir -p does
// (each new folder synced into the one above it), and checks that files
// can be made in it. Raises OutputError.
void MakeOutputFolder(const std::string& path);
