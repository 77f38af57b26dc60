/*
 * Turns each member path into a fixed-width record and reads such records back in pairs (data,
 * then parameter) until a data record fails or is empty. read_series_list opens the file and hands
 * it to read_series_list_records, which closes it.
 */
#include "app/series_list_file.h"

#include "common/text_field.h"

namespace pelmar {

std::string series_list_record(std::string_view path) {
  std::string record(path.substr(0, kPathLength));
  // A NUL is added only when the path is shorter than the field, so a full-length path carries
  // none.
  if (record.size() < static_cast<std::size_t>(kPathLength)) record.push_back('\0');
  record.resize(kPathLength, ' ');
  return record;
}

bool series_list_path(std::string_view record, std::string& path) {
  const std::size_t nul = record.find('\0');
  const std::string_view text = nul != std::string_view::npos ? record.substr(0, nul)
                                                              : record.substr(0, trimmed_size(record));
  if (text.size() > static_cast<std::size_t>(kPathLength)) return false;
  path = text;
  return true;
}

std::vector<std::string> series_list_records(const std::vector<SeriesListMember>& members) {
  std::vector<std::string> records;
  for (const SeriesListMember& m : members) {
    records.push_back(series_list_record(m.data));
    records.push_back(series_list_record(m.par));
  }
  return records;
}

SeriesListRead read_series_list(const std::string& path) {
  RecordFile file;
  // Only a failed open gives status -1; a read that fails later still gives status 0, with the
  // members read so far.
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    SeriesListRead result;
    result.status = -1;
    return result;
  }
  return read_series_list_records(file);
}

SeriesListRead read_series_list_records(RecordFile& file) {
  SeriesListRead result;
  std::string record;
  for (;;) {
    SeriesListMember member;
    if (file.read_record(record) != kIoOk || !series_list_path(record, member.data) ||
        member.data.empty())
      break;
    // A missing or overlong parameter record leaves the member with no parameter path.
    if (file.read_record(record) != kIoOk || !series_list_path(record, member.par)) member.par.clear();
    // The limit is tested before storing, so the pair beyond kMaxSpectra is dropped and
    // more_members is set.
    if (static_cast<int>(result.members.size()) == kMaxSpectra) {
      result.more_members = true;
      break;
    }
    result.members.push_back(std::move(member));
  }
  file.close();
  return result;
}

}  // namespace pelmar
