// A records folder: one record per run at DIR/<instance>/<setup>/s<seed>.json,
// found by one walk that resume, merge and the report share, and read on
// several threads, each record at the place of its run.
//
// Links: the folder named on the command line may be a symbolic link, and
// is followed. Below it, a symbolic link to a folder, one named as a record
// (s*.json), or one that leads nowhere (where a folder may be made later),
// is refused wherever it is met, by every reader alike: a run recorded
// through a link would be found by one reader and missed by another, and a
// link planted in a shared folder would lead the records written into it
// elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_files.h"
#include "records/run_record.h"

// The text as a file name that is safe in any file system and any URL:
// letters, digits, '.', '-' and '_' kept, and the bytes of `also_kept`;
// every other byte written as '_'.
std::string SafeFileName(std::string_view text, std::string_view also_kept = "");

// A name fit for a folder: SafeFileName keeping '+' too, never "." or "..";
// a name longer than a folder's may be (255 bytes) cut, and told apart from
// others cut alike by a hash of it.
std::string FolderName(const std::string& text);

// The record's place: DIR/<instance's FolderName>/<setup>/s<seed>.json.
std::string RecordPath(const std::string& folder, const std::string& instance, const std::string& setup,
                       std::int64_t seed);

// The refusal of a symbolic link met at path inside a records folder (a
// record's place, a folder's, a claim's), in the words every reader uses.
std::string LinkInRecordsFolder(const std::string& path);

enum class EmptyFolder { Refused, Allowed };
// Every record file (s*.json) below the folders, each folder's in path
// order, each file once (a folder given twice, or one inside another, adds
// nothing). Raises RecordError for a folder that is missing or cannot be
// read (naming it), for a link below it (see above), and, unless allowed,
// for a folder that holds no record.
std::vector<std::string> RecordFiles(const std::vector<std::string>& folders,
                                     EmptyFolder empty = EmptyFolder::Refused);

// The record in the file, read as it comes (ReadRunRecord), from a regular
// file only (a link at its name is refused as above), and at the place of
// its run: its file s<seed>.json, in the folder of its setup, in that of its
// instance's FolderName. The file is shown as PrintablePath shows it.
RunRecord ReadRunRecordFile(const std::string& path, const RecordReading& reading = {},
                            std::string* text = nullptr);
// The same, or none when nothing is at path (a run not yet recorded).
std::optional<RunRecord> ReadRunRecordFileIfThere(const std::string& path, const RecordReading& reading = {});

// Calls each(i) once for every i in 0 ... count - 1, on up to 8 threads (as
// many as the system makes): reading or looking for many record files waits
// mostly for the system. each catches what it raises.
void ForEachOnThreads(std::size_t count, const std::function<void(std::size_t)>& each);

// The records of the files, read on several threads by ReadRunRecordFile,
// in the files' order. texts, when given, receives each file's text as it
// is. The first file in that order that fails is the one refused
// (RecordError).
std::vector<RunRecord> ReadRecordFiles(const std::vector<std::string>& files, const RecordReading& reading,
                                       std::vector<std::string>* texts = nullptr);
// The same, keeping neither traces nor schedules.
std::vector<RunRecord> ReadRecordFiles(const std::vector<std::string>& files,
                                       std::vector<std::string>* texts = nullptr);

// The first of the files that is the one at place (PlaceOfOutput), so that
// an output is never written over a record being read; none when none is.
std::optional<std::string> FileAt(const FilePlace& place, const std::vector<std::string>& files);
