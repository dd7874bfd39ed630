#include "records/record_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/printable.h"
#include "records/whole_file.h"

namespace {

namespace fs = std::filesystem;

bool IsRecordName(const std::string& name) {
  return name.size() > 6 && name.front() == 's' && name.ends_with(".json");
}

std::vector<std::string> RecordFilesBelow(const std::string& folder) {
  const std::string shown = Printable(folder);
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw RecordError(shown + ": no such folder");
  fs::recursive_directory_iterator walk(folder, error), end;
  if (error) throw RecordError(shown + ": cannot be read (" + error.message() + ")");
  std::vector<std::string> found;
  for (; walk != end; walk.increment(error)) {
    if (error) break;
    const fs::directory_entry& entry = *walk;
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      if (IsRecordName(name) || fs::is_directory(entry.path(), error))
        throw RecordError(Printable(entry.path().string()) +
                          ": a symbolic link inside a records folder; records are read only from the "
                          "folders and files themselves (put what it links to in its place)");
      continue;
    }
    if (IsRecordName(name) && entry.is_regular_file()) found.push_back(entry.path().string());
  }
  if (error) throw RecordError(shown + ": cannot be read (" + error.message() + ")");
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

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
  std::string name = SafeFileName(text, "+");
  // "." and ".." are not folders of their own.
  if (name.find_first_not_of('.') == std::string::npos) name.insert(0, "_");
  return name;
}

std::string RecordPath(const std::string& folder, const std::string& instance, const std::string& setup,
                       std::int64_t seed) {
  return folder + "/" + FolderName(instance) + "/" + setup + "/s" + std::to_string(seed) + ".json";
}

std::vector<std::string> RecordFiles(const std::vector<std::string>& folders, EmptyFolder empty) {
  std::vector<std::string> files;
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const std::string& folder : folders) {
    std::vector<std::string> found = RecordFilesBelow(folder);
    if (found.empty() && empty == EmptyFolder::Refused)
      throw RecordError(Printable(folder) + ": no run records (s*.json) in this folder");
    for (std::string& file : found) {
      struct stat info {};
      if (stat(file.c_str(), &info) != 0)
        throw RecordError(Printable(file) + ": cannot be read (" + std::strerror(errno) + ")");
      if (seen.insert({info.st_dev, info.st_ino}).second) files.push_back(std::move(file));
    }
  }
  return files;
}

void ForEachOnThreads(std::size_t count, const std::function<void(std::size_t)>& each) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < count;) each(i);
  };
  const std::size_t threads_wanted = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads(std::min(threads_wanted, std::max<std::size_t>(count, 1)) - 1);
  for (std::thread& thread : threads) thread = std::thread(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

std::vector<RunRecord> ReadRecordFiles(const std::vector<std::string>& files,
                                       std::vector<std::string>* texts) {
  std::vector<RunRecord> records(files.size());
  if (texts) texts->assign(files.size(), {});
  std::vector<std::exception_ptr> errors(files.size());
  ForEachOnThreads(files.size(), [&](std::size_t i) {
    try {
      const std::string source = Printable(files[i]);
      WholeFile file = ReadWholeFile(files[i]);
      if (file.error) throw RecordError(source + ": cannot be read (" + std::strerror(file.error) + ")");
      records[i] = ReadRunRecord(file.text, source);
      if (texts) (*texts)[i] = std::move(file.text);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return records;
}
