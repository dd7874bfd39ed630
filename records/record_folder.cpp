/*
 * Finds record files below folders, opens and reads them, and holds each to the place its content
 * calls for. The walk collects paths, RecordFiles drops files met twice, and ReadRecordFiles
 * spreads the reading over threads while keeping the order of the paths. RecordPath builds a
 * record's place and CheckPlace tests it, both through FolderName for the instance and with the
 * setup's name as it is, so a change to one must be made to the other. Links are refused twice, in
 * the walk and again on opening, since a name can change in between.
 */
#include "records/record_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>

#include "platform/printable.h"

namespace {

namespace fs = std::filesystem;

// More than 6 characters means at least one between "s" and ".json". The test is loose:
// "setup.json" passes as well, and is refused later by CheckPlace, which wants the exact seed.
bool IsRecordName(const std::string& name) {
  return name.size() > 6 && name.front() == 's' && name.ends_with(".json");
}

[[noreturn]] void CannotRead(const std::string& path, const std::string& why) {
  throw RecordError(PrintablePath(path) + ": cannot be read (" + why + ")");
}

// Walks with a list of folders still to visit instead of recursion. fs::status follows links,
// which is what lets the given folder itself be one.
std::vector<std::string> RecordFilesBelow(const std::string& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (!fs::is_directory(status)) {
    const bool absent = !error || error == std::errc::no_such_file_or_directory ||
                        error == std::errc::not_a_directory || error == std::errc::filename_too_long;
    if (absent) throw RecordError(PrintablePath(folder) + ": no such folder");
    CannotRead(folder, error.message());
  }
  std::vector<std::string> found;
  std::vector<fs::path> folders = {fs::path(folder)};
  while (!folders.empty()) {
    const fs::path below = std::move(folders.back());
    folders.pop_back();
    fs::directory_iterator walk(below, error), end;
    for (; !error && walk != end; walk.increment(error)) {
      const fs::directory_entry& entry = *walk;
      // The type the listing gave, where it gave one; a name gone since
      // (another process's temporary file or claim) is passed over.
      std::error_code gone;
      // The link test comes first because is_directory and is_regular_file follow links and would
      // answer for the target.
      const bool link = entry.is_symlink(gone);
      const bool subfolder = !link && entry.is_directory(gone);
      const bool file = !link && !subfolder && entry.is_regular_file(gone);
      if (gone && gone != std::errc::no_such_file_or_directory)
        CannotRead(entry.path().string(), gone.message());
      if (gone) continue;
      const std::string name = entry.path().filename().string();
      if (link) {
        // A link to an ordinary file whose name is not a record's is passed over; the walk never
        // descends through a link.
        const fs::file_status target = fs::status(entry.path(), gone);
        if (IsRecordName(name) || fs::is_directory(target) || !fs::exists(target))
          throw RecordError(LinkInRecordsFolder(entry.path().string()));
      } else if (subfolder) {
        folders.push_back(entry.path());
      } else if (file && IsRecordName(name)) {
        found.push_back(entry.path().string());
      }
    }
    // A failed step also ends the iterator, so without this test a listing broken off halfway
    // would pass for a complete one.
    if (error) CannotRead(below.string(), error.message());
  }
  // The system lists names in no set order; sorting makes the result the same on each call.
  std::sort(found.begin(), found.end());
  return found;
}

// FNV-1a, 64 bits: what tells apart names cut to the same start.
std::string HashText(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  // The cast keeps bytes above 127 from being sign-extended where char is signed, which would give
  // another hash there.
  for (const char c : text) hash = (hash ^ (unsigned char)c) * 1099511628211ull;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(16, '0');
  // Filled from the last digit backwards, leading zeros kept, so the text is 16 characters long
  // whatever the hash; FolderName counts on that length.
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[std::size_t(i)] = kHex[hash & 15];
  return hex;
}

// The names of the record's file, of its folder and of the one above:
// as the path gives them, or, where it gives none ("s1.json", "./s1.json"),
// as the system does.
std::array<std::string, 3> PlaceNames(const std::string& path) {
  // Filled from the end of the path: "runs/a/b/s1.json" gives "a", "b", "s1.json". Repeated
  // slashes count as one.
  std::array<std::string, 3> names;
  std::string_view rest = path;
  bool plain = true;
  for (int i = 2; i >= 0; --i) {
    while (rest.ends_with('/')) rest.remove_suffix(1);
    const std::size_t slash = rest.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    plain = plain && !name.empty() && name != "." && name != "..";
    names[std::size_t(i)] = name;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash);
  }
  if (plain) return names;
  char* real = realpath(FolderOf(path).c_str(), nullptr);
  if (!real) return names;
  const std::array<std::string, 3> folders = PlaceNames(std::string(real) + "/" + names[2]);
  std::free(real);
  return {folders[0], folders[1], names[2]};
}

// Refuses a record whose seed, setup or instance is not that of its place.
void CheckPlace(const RunRecord& record, const std::string& path) {
  const std::array<std::string, 3> names = PlaceNames(path);
  const std::string file = "s" + std::to_string(record.seed) + ".json";
  const std::string instance = FolderName(record.instance);
  const auto fail = [&](const std::string& what) { throw RecordError(record.source + ": " + what); };
  if (names[2] != file)
    fail("\"seed\" is " + std::to_string(record.seed) + ", but the file is " + PrintableExcerpt(names[2]) +
         ", not " + file);
  if (names[1] != record.setup)
    fail("\"setup.name\" is \"" + PrintableExcerpt(record.setup) + "\", but the record is in the folder " +
         PrintableExcerpt(names[1]));
  if (names[0] != instance)
    fail("\"instance.name\" is \"" + PrintableExcerpt(record.instance) +
         "\", whose records are in the folder " + PrintableExcerpt(instance) + ", but the record is in " +
         PrintableExcerpt(names[0]));
}

}  // namespace

// Works byte by byte, so a letter of two bytes in UTF-8 becomes "__". Different texts can give the
// same name.
std::string SafeFileName(std::string_view text, std::string_view also_kept) {
  std::string name;
  for (const char c : text) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_' || also_kept.find(c) != std::string_view::npos;
    name += kept ? c : '_';
  }
  return name;
}

std::string FolderName(const std::string& text) {
  constexpr std::size_t kLongest = NAME_MAX;
  // An empty text also counts as nothing but dots below and becomes "_"; ".." becomes "_..".
  std::string name = SafeFileName(text, "+");
  // "." and ".." are not folders of their own.
  if (name.find_first_not_of('.') == std::string::npos) name.insert(0, "_");
  // 238 bytes of the name, a "-" and 16 hash digits make 255. The hash is taken of the original
  // text, so long names that differ only in replaced bytes are told apart too.
  if (name.size() > kLongest) name = name.substr(0, kLongest - 17) + "-" + HashText(text);
  return name;
}

std::string RecordPath(const std::string& folder, const std::string& instance, const std::string& setup,
                       std::int64_t seed) {
  return folder + "/" + FolderName(instance) + "/" + setup + "/s" + std::to_string(seed) + ".json";
}

std::string LinkInRecordsFolder(const std::string& path) {
  return PrintablePath(path) +
         ": a symbolic link inside a records folder; records are read only from the folders and files "
         "themselves (put what it links to in its place)";
}

std::vector<std::string> RecordFiles(const std::vector<std::string>& folders, EmptyFolder empty) {
  std::vector<std::string> files;
  // Device and inode identify a file whatever path leads to it, so the first path met is kept and
  // a hard link to the same file adds nothing.
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const std::string& folder : folders) {
    // Emptiness is judged by what the folder holds, before files already seen are dropped, so a
    // folder given twice is not taken for an empty one.
    std::vector<std::string> found = RecordFilesBelow(folder);
    if (found.empty() && empty == EmptyFolder::Refused)
      throw RecordError(PrintablePath(folder) + ": no run records (s*.json) in this folder");
    for (std::string& file : found) {
      struct stat info {};
      if (stat(file.c_str(), &info) != 0) CannotRead(file, std::strerror(errno));
      if (seen.insert({info.st_dev, info.st_ino}).second) files.push_back(std::move(file));
    }
  }
  return files;
}

namespace {

std::optional<RunRecord> ReadRecordAt(const std::string& path, const RecordReading& reading,
                                      std::string* text, bool absent_allowed) {
  const std::string source = PrintablePath(path);
  // O_NOFOLLOW makes a link at the record's own name fail with ELOOP, and O_NONBLOCK keeps the
  // open from waiting on a pipe that nobody writes to.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0 && errno == ENOENT && absent_allowed) return std::nullopt;
  if (fd < 0 && errno == ELOOP) throw RecordError(LinkInRecordsFolder(path));
  if (fd < 0) CannotRead(path, std::strerror(errno));
  // Closes the descriptor on every way out, including the exceptions raised by the checks and by
  // the reading.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat info {};
  // Asked of the open descriptor, not of the path, so the answer holds for the very file that is
  // read. A directory opens without error for reading and has to be turned away here.
  if (fstat(fd, &info) != 0) CannotRead(path, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) CannotRead(path, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) CannotRead(path, "not a regular file");
  // The size only saves reallocations.
  if (text) text->reserve(std::size_t(info.st_size));
  RunRecord record = ReadRunRecord(fd, source, reading, text);
  record.file = path;
  CheckPlace(record, path);
  return record;
}

}  // namespace

RunRecord ReadRunRecordFile(const std::string& path, const RecordReading& reading, std::string* text) {
  // With absence not allowed, ReadRecordAt returns a record or throws, so there is always a value
  // to take.
  return *ReadRecordAt(path, reading, text, false);
}

// A missing folder on the way to the file counts as absence too.
std::optional<RunRecord> ReadRunRecordFileIfThere(const std::string& path, const RecordReading& reading) {
  return ReadRecordAt(path, reading, nullptr, true);
}

// Workers draw the next number from a shared counter, so a slow item does not hold up the others.
// An exception leaving each would end the program, on a started thread as well as on the calling
// one while others are unjoined.
void ForEachOnThreads(std::size_t count, const std::function<void(std::size_t)>& each) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < count;) each(i);
  };
  // hardware_concurrency may return 0 when it cannot tell, which becomes 1.
  const std::size_t threads_wanted = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  // Where the system makes no more threads (a small address space), the
  // others do the work.
  try {
    // The calling thread works too, hence the + 1: with 16 processors and 3 items, two threads are
    // started. For a count of 0 none is.
    while (threads.size() + 1 < std::min(threads_wanted, std::max<std::size_t>(count, 1)))
      threads.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& thread : threads) thread.join();
}

std::vector<RunRecord> ReadRecordFiles(const std::vector<std::string>& files, const RecordReading& reading,
                                       std::vector<std::string>* texts) {
  // All three vectors have their full size before the threads start, and each thread writes only
  // to the places of the numbers it drew, so no lock is needed.
  std::vector<RunRecord> records(files.size());
  if (texts) texts->assign(files.size(), {});
  std::vector<std::exception_ptr> errors(files.size());
  ForEachOnThreads(files.size(), [&](std::size_t i) {
    try {
      records[i] = ReadRunRecordFile(files[i], reading, texts ? &(*texts)[i] : nullptr);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  });
  // The remaining files are still read after a failure; taking the first error in file order makes
  // the message independent of which thread failed first.
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return records;
}

std::vector<RunRecord> ReadRecordFiles(const std::vector<std::string>& files,
                                       std::vector<std::string>* texts) {
  return ReadRecordFiles(files, RecordReading{}, texts);
}

// Compares places rather than path texts, so a file is recognised under another spelling of its
// path.
std::optional<std::string> FileAt(const FilePlace& place, const std::vector<std::string>& files) {
  for (const std::string& file : files)
    if (PlaceOfFile(file) == place) return file;
  return std::nullopt;
}
