// A records folder: one record per run at DIR/<instance>/<setup>/s<seed>.json,
// found by one walk that resume, merge and the report share, and read on
// several threads.
//
// Links: the folder named on the command line may be a symbolic link, and
// is followed. Below it, a symbolic link to a folder, or one named as a
// record (s*.json), is refused wherever it is met, by every reader alike: a
// run recorded through a link would be found by one reader and missed by
// another, and a link planted in a shared folder would lead the records
// written into it elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/run_record.h"

// The text as a file name that is safe in any file system and any URL:
// letters, digits, '.', '-' and '_' kept, and the bytes of `also_kept`;
// every other byte written as '_'.
std::string SafeFileName(std::string_view text, std::string_view also_kept = "");

// A name fit for a folder: SafeFileName keeping '+' too, and never "." or
// "..".
std::string FolderName(const std::string& text);

// The record's place: DIR/<instance's FolderName>/<setup>/s<seed>.json.
std::string RecordPath(const std::string& folder, const std::string& instance, const std::string& setup,
                       std::int64_t seed);

enum class EmptyFolder { Refused, Allowed };
// Every record file (s*.json) below the folders, each folder's in path
// order, each file once (a folder given twice, or one inside another, adds
// nothing). Raises RecordError for a folder that is missing or cannot be
// read, for a link below it (see above), and, unless allowed, for a folder
// that holds no record.
std::vector<std::string> RecordFiles(const std::vector<std::string>& folders,
                                     EmptyFolder empty = EmptyFolder::Refused);

// Calls each(i) once for every i in 0 ... count - 1, on up to 8 threads:
// reading or looking for many record files waits mostly for the system.
// each catches what it raises.
void ForEachOnThreads(std::size_t count, const std::function<void(std::size_t)>& each);

// The records of the files, read on several threads, in the files' order,
// each with every check of ReadRunRecord. texts, when given, receives each
// file's text as it is. The first file in that order that fails is the one
// refused (RecordError).
std::vector<RunRecord> ReadRecordFiles(const std::vector<std::string>& files,
                                       std::vector<std::string>* texts = nullptr);
