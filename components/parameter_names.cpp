/*
 * Reads and builds fixed-layout parameter names: characters 0–3 are the quantity code, 3 the kind
 * letter, 4–5 a two-digit number and 6 a mode letter. Maps component kinds to letters and to
 * global component numbers, and searches the component slot range for a name.
 */
#include "components/parameter_names.h"

#include <algorithm>

#include "common/model_records.h"

namespace pelmar {

std::string_view quantity_code(const ParameterName& name) { return name.view().substr(0, 4); }
char kind_letter(const ParameterName& name) { return name[3]; }
char mode_letter(const ParameterName& name) { return name[6]; }

// A space counts as a zero digit, so " 7" gives 7 and "1 " gives 10. Any other non-digit gives -1.
int name_number(const ParameterName& name) {
  int n = 0;
  for (std::size_t i = 4; i < 6; ++i) {
    const char c = name[i];
    if (c == ' ') {
      n *= 10;
    } else if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
    } else {
      return -1;
    }
  }
  return n;
}

void set_name_number(ParameterName& name, int n) {
  // The number is clamped to two digits. For example, 123 is written as "99" and -5 as "00".
  n = std::clamp(n, 0, 99);
  name[4] = static_cast<char>('0' + n / 10);
  name[5] = static_cast<char>('0' + n % 10);
}

void set_mode_letter(ParameterName& name, char mode) {
  name[6] = mode;
  name[7] = ' ';
}

ParameterName component_name(std::string_view code, int number, char mode) {
  ParameterName name(code.substr(0, 4));
  set_name_number(name, number);
  set_mode_letter(name, mode);
  return name;
}

char determining_mode(char mode) {
  switch (mode) {
    case 'N': return 'O';
    case 'S': return 'T';
    case 'I': return 'J';
    default: return mode;
  }
}

char plain_mode(char mode) {
  switch (mode) {
    case 'O': return 'N';
    case 'T': return 'S';
    case 'J': return 'I';
    default: return mode;
  }
}

char kind_letter_of(int kind) {
  switch (kind) {
    case 1: return 'S';
    case 2: return 'D';
    case 3: return 'L';
    default: return ' ';
  }
}

int kind_of_letter(char letter) {
  switch (letter) {
    case 'S': return 1;
    case 'D': return 2;
    case 'L': return 3;
    default: return 0;
  }
}

// Global numbering puts the sextets first, then the doublets, then the singlets. With 4 sextets
// and 2 doublets, kind 3 has offset 6, so singlet 1 is global 7.
int first_global_of_kind(int kind) {
  int offset = 0;
  if (kind >= 2) offset += component_counts.sextets();
  if (kind >= 3) offset += component_counts.doublets();
  return offset;
}

int global_component(int kind, int n) { return first_global_of_kind(kind) + n; }

int kind_of_component(int global) {
  // Numbers above all sextets and doublets count as singlets, with no upper check.
  if (global <= 0) return -1;
  if (global > component_counts.sextets() + component_counts.doublets()) return 3;
  if (global > component_counts.sextets()) return 2;
  return 1;
}

// Returns the first matching slot in the component range, or 0 if none matches. A number of -1
// matches any number, and empty modes match any mode letter.
int find_component_parameter(std::string_view code, int number, std::string_view modes) {
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) != code || (number >= 0 && name_number(name) != number)) continue;
    if (modes.empty() || modes.find(mode_letter(name)) != std::string_view::npos) return i;
  }
  return 0;
}

int first_component_parameter(std::string_view code, std::string_view modes) {
  return find_component_parameter(code, -1, modes);
}

}  // namespace pelmar
