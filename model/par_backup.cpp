#include "model/par_backup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/member_folders.h"
#include "common/series_files.h"
#include "common/undo_store.h"
#include "model/parameter_file.h"
#include "model/text_routines.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"

namespace pelmar {
namespace {

// Quicksort with the first element as pivot.  The smaller part is sorted by recursion and the
// larger one by the loop, which keeps the depth logarithmic; the result is the same as sorting the
// left part first.
template <typename Key, typename Companion, typename Less>
void quicksort(std::span<Key> keys, std::span<Companion> companion, int first, int last, Less less) {
  auto key = [&](int i) -> Key& { return keys[static_cast<std::size_t>(i - 1)]; };
  auto swap_entries = [&](int a, int b) {
    std::swap(key(a), key(b));
    std::swap(companion[static_cast<std::size_t>(a - 1)], companion[static_cast<std::size_t>(b - 1)]);
  };
  while (first < last) {
    int i = first, j = last;
    do {
      while (i < last && !less(key(first), key(i))) ++i;    // key(i) <= key(first)
      while (j > first && !less(key(j), key(first))) --j;   // key(j) >= key(first)
      if (i < j) swap_entries(i, j);
    } while (i < j);
    swap_entries(first, j);
    if (j - first < last - j) {
      quicksort(keys, companion, first, j - 1, less);
      first = j + 1;
    } else {
      quicksort(keys, companion, j + 1, last, less);
      last = j - 1;
    }
  }
}

// first..last clipped to the arrays (1-based); false when nothing is left to sort.
bool clip_range(std::size_t keys, std::size_t companion, int& first, int& last) {
  const int size = static_cast<int>(std::min(keys, companion));
  first = std::max(first, 1);
  last = std::min(last, size);
  return first < last;
}

// A file of the save that could not be written: the message (none of the callers looks at the
// result, so it is shown here) and result 0.  The parameter file is not rewritten without its
// backup, and a failed rewrite keeps the old file.
int cannot_create(const std::string& path) {
  report_cannot_create(path);
  return 0;
}

// Waits while another program holds the file; the answer is not used (the writer refuses a file
// that is still held).
void wait_until_free(const std::string& path) { wait_file_not_in_use(path); }

// Puts the component parameters (between the background coefficients and the width-correction
// and source parameters) into name order; every member's values, errors, bounds and series links
// follow the same permutation, so each stays with its name.
void sort_component_parameters() {
  const int n = fit_control.params();
  const int first = std::max(background_model.background_param_count, 0) + 1;
  const int last = n - 3 * std::abs(model_description.transmission_mode) -
                   (model_description.width_correction ? 1 : 0);
  if (first >= last) return;

  ParameterTable& t = parameter_table;
  std::vector<int> order(static_cast<std::size_t>(kMaxSlots));
  for (int i = 1; i <= kMaxSlots; ++i) order[static_cast<std::size_t>(i - 1)] = i;
  sort_names(std::span<ParameterName>(t.names.data.data(), t.names.data.size()), order, first, last);

  const int count = last - first + 1;
  auto permute = [&](auto& array) {
    using T = std::remove_reference_t<decltype(array(1, 1))>;
    std::vector<T> old(static_cast<std::size_t>(count));
    for (int k = 1; k <= kMaxSpectra; ++k) {
      for (int i = first; i <= last; ++i) old[static_cast<std::size_t>(i - first)] = array(i, k);
      for (int i = first; i <= last; ++i) {
        array(i, k) = old[static_cast<std::size_t>(order[static_cast<std::size_t>(i - 1)] - first)];
      }
    }
  };
  permute(t.values);
  permute(t.errors);
  permute(t.lower);
  permute(t.upper);
  permute(t.series_link);
}

}  // namespace

void sort_names(std::span<ParameterName> names, std::span<int> companion, int first, int last) {
  if (!clip_range(names.size(), companion.size(), first, last)) return;
  quicksort(names, companion, first, last,
            [](const ParameterName& a, const ParameterName& b) { return a.view() < b.view(); });
}

void sort_values(std::span<float> keys, std::span<float> companion, int first, int last) {
  if (!clip_range(keys.size(), companion.size(), first, last)) return;
  quicksort(keys, companion, first, last, [](float a, float b) { return a < b; });
}

void sort_values(std::span<float> keys, std::span<int> companion, int first, int last) {
  if (!clip_range(keys.size(), companion.size(), first, last)) return;
  quicksort(keys, companion, first, last, [](float a, float b) { return a < b; });
}

int write_parameter_file(int k, const std::string& path, int unit_no) {
  if (k < 1 || k > kMaxSpectra) return 0;
  wait_until_free(path);
  if (open_unit(path, unit_no, 'W') != 0) return cannot_create(path);
  RecordFile& out = unit(unit_no);
  out.sync_on_close();
  out.write_record(fmt("(A)", model_description.model_code.view()));
  write_par_parameters(k, series_files.titles(k), unit_no);
  if (out.close() != kIoOk) return cannot_create(path);
  return 1;
}

std::vector<std::string> par_save_files(int k, bool backup) {
  std::vector<std::string> files{series_files.par_files(k).str()};
  if (backup) {
    const std::string stem = member_par_side_file(k, "");
    files.push_back(stem + ".bak");
    files.push_back(stem + ".bk1");
  }
  return files;
}

int save_members_with_backup(int first, int last, bool sort) {
  std::vector<std::string> files;
  for (int k = first; k <= last; ++k) {
    const std::vector<std::string> member = par_save_files(k, true);
    files.insert(files.end(), member.begin(), member.end());
  }
  if (!task_files_ready(files)) return 0;
  for (int k = first; k <= last; ++k)
    if (save_par_with_backup(k, true, sort) != 1) return 0;
  return 1;
}

int save_par_with_backup(int k, bool backup, bool sort) {
  if (k < 1 || k > kMaxSpectra) return 0;
  const std::vector<std::string> files = par_save_files(k, backup);
  // Every file of the save is waited for and compared before any is written: a change made
  // outside is never written over, a wait given up turns no backup, and the backups are taken
  // from the files as they are after every wait.
  if (!task_files_ready(files)) return 0;
  const std::string& par_path = files[0];

  const bool created = !is_regular_file(par_path);
  bool kept = false;
  if (backup) {
    const std::string& bak = files[1];
    const std::string& bk1 = files[2];
    if (copy_file_replacing(bak, bk1) == kIoError) return cannot_create(bk1);
    const int copied = copy_file_replacing(par_path, bak);
    if (copied == kIoError) return cannot_create(bak);
    kept = copied == kIoOk;
  }
  if (sort) sort_component_parameters();

  if (write_parameter_file(k, par_path, par_unit(k)) == 0) return 0;
  note_file_known(par_path);   // a file the save created is known from now on

  // The store takes the new state; Undo and Redo follow it.
  if (kept)
    note_backup(k);
  else if (created)
    note_created(k);
  return 1;
}

}  // namespace pelmar
