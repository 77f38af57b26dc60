/*
 * Finds the parameter-table slots of one component and stores them in component_slots. Each finder
 * turns the global component number into the number within its kind by subtracting the counts of
 * the kinds before it (sextets, then doublets). It then formats that number as two digits and
 * scans the component slot range. A name matches by its four-character code and that number, and
 * some cases also check a mode letter in the seventh character. Some slot fields are cleared
 * before the scan, while others keep their previous value when no name matches.
 */
#include "model/component_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"

namespace pelmar {
namespace {

// "01".."99", or empty when the number cannot appear in a name.
std::string two_digits(int number) {
  if (number < 1 || number > 99) return {};
  // For example, 7 gives "07" and 42 gives "42".
  return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

// The name begins with code (4 characters) and the number.
bool has_key(std::string_view name, std::string_view code, const std::string& nn) {
  return name.substr(0, 4) == code && name.substr(4, 2) == nn;
}

// H, any second character, then line digit 1, the kind letter and the number.
bool is_intensity(std::string_view name, char kind, const std::string& nn) {
  // The second character is not checked, so "HX1S03" matches kind 'S' with number "03".
  return name[0] == 'H' && name[2] == '1' && name[3] == kind && name.substr(4, 2) == nn;
}

char mode_of(std::string_view name) { return name[6]; }

int number_in_name(std::string_view name) {
  const char a = name[4], b = name[5];
  // Gives 0 when either character is not a digit, so a caller that tests for number > 0 skips such
  // names.
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

int trailing_slot_count() {
  // For example, transmission_mode -1 with the width correction on gives 3 + 1 = 4 trailing slots.
  return 3 * std::abs(model_description.transmission_mode) +
         (model_description.width_correction ? 1 : 0);
}

SlotRange component_slot_range() {
  const int n = fit_control.params();
  // A negative background count is treated as 0, so the range never starts below slot 1.
  const int first = std::max(background_model.background_param_count, 0) + 1;
  // For example, 20 parameters, 5 background and 4 trailing give slots 6..16; with too few
  // parameters, last falls below first and the loops do not run.
  return {first, std::max(n - trailing_slot_count(), 0)};
}

void find_sextet_params(int n) {
  ComponentSlots& c = component_slots;
  c.sextet_line2_intensity_slot = 0;
  c.sextet_line3_intensity_slot = 0;
  c.sextet_ratio2_slot = 0;
  c.sextet_ratio3_slot = 0;
  c.sextet_quadrupole_slot = 0;
  c.sextet_width_slot = 0;
  c.sextet_width2_slot = 0;
  c.sextet_distribution_slot = 0;
  const std::string nn = two_digits(n);
  // For an n outside 1..99 only the fields cleared above are reset; the intensity, shift and
  // splitting slots keep their earlier values.
  if (nn.empty()) return;

  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const std::string_view name = parameter_table.names(i).view();
    if (is_intensity(name, 'S', nn)) c.sextet_intensity_slot = i;
    if (has_key(name, "HI2S", nn)) c.sextet_line2_intensity_slot = i;
    if (has_key(name, "HI3S", nn)) c.sextet_line3_intensity_slot = i;
    if (has_key(name, "HP2S", nn)) c.sextet_ratio2_slot = i;
    if (has_key(name, "HP3S", nn)) c.sextet_ratio3_slot = i;
    if (has_key(name, "P01S", nn)) {
      const char mode = mode_of(name);
      if (mode == 'I') c.sextet_shift_slot = i;
      if (mode == 'F' || mode == 'C') {
        c.sextet_splitting_slot = i;
        // Both F and C mark the splitting slot, but only F sets the isotope flag.
        state_flags.isotope_fe57 = (mode == 'F');
      }
      if (mode == 'Q') c.sextet_quadrupole_slot = i;
    }
    if (has_key(name, "S01S", nn)) c.sextet_width_slot = i;
    if (has_key(name, "S02S", nn)) c.sextet_width2_slot = i;
    if (has_key(name, "DS1S", nn) && mode_of(name) == 'I') c.sextet_distribution_slot = i;
  }
}

void find_doublet_params(int n) {
  ComponentSlots& c = component_slots;
  c.doublet_line2_intensity_slot = 0;
  c.doublet_ratio_slot = 0;
  c.doublet_width_slot = 0;
  c.doublet_line2_width_slot = 0;
  state_flags.doublet_line2_intensity_flag = false;
  first_ratio_doublet = 0;
  // For example, with 3 sextets, n = 5 is doublet "02". An empty nn does not end the scan, because
  // first_ratio_doublet still needs every HP2D name.
  const std::string nn = two_digits(n - component_counts.sextets());

  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const std::string_view name = parameter_table.names(i).view();
    if (name[3] != 'D') continue;
    if (name.substr(0, 4) == "HP2D") {
      const int number = number_in_name(name);
      // Keeps the smallest doublet number that has an HP2D ratio, whatever n is.
      if (number > 0 && (first_ratio_doublet == 0 || number < first_ratio_doublet)) {
        first_ratio_doublet = number;
      }
    }
    if (nn.empty()) continue;
    if (is_intensity(name, 'D', nn)) c.doublet_intensity_slot = i;
    if (has_key(name, "HI2D", nn)) {
      c.doublet_line2_intensity_slot = i;
      state_flags.doublet_line2_intensity_flag = true;
    }
    if (has_key(name, "HP2D", nn)) c.doublet_ratio_slot = i;
    if (has_key(name, "P01D", nn)) {
      const char mode = mode_of(name);
      if (mode == 'N' || mode == 'S') {
        c.doublet_position_slot = i;
        state_flags.doublet_positions_by_line_flag = (mode == 'N');
      }
      if (mode == 'Q') c.doublet_second_position_slot = i;
    }
    // A P01D with mode Q and a P02D both set this slot, so whichever comes later in the range
    // wins.
    if (has_key(name, "P02D", nn)) c.doublet_second_position_slot = i;
    if (has_key(name, "S01D", nn)) c.doublet_width_slot = i;
    if (has_key(name, "S02D", nn)) c.doublet_line2_width_slot = i;
  }
}

void find_singlet_params(int n) {
  ComponentSlots& c = component_slots;
  c.singlet_width_slot = 0;
  // For example, with 2 sextets and 1 doublet, n = 4 is singlet "01".
  const std::string nn = two_digits(n - component_counts.sextets() - component_counts.doublets());
  if (nn.empty()) return;

  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const std::string_view name = parameter_table.names(i).view();
    if (is_intensity(name, 'L', nn)) c.singlet_intensity_slot = i;
    if (has_key(name, "P01L", nn)) c.singlet_position_slot = i;
    if (has_key(name, "S01L", nn)) c.singlet_width_slot = i;
  }
}

}  // namespace pelmar
