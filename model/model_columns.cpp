#include "model/model_columns.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "common/component_state.h"
#include "common/model_records.h"

namespace pelmar {

ComponentRelations component_relations;
DeterminingList determining_list;
Array2<int, kIntensityLines, kMaxKindComponents> line_intensity_column;
Array1<ComponentLabel, kMaxKindComponents> component_labels;
DistributionFields distribution_fields;
int total_components = 0;

std::size_t RelationTable::index(int n, int kind) {
  assert(n >= 0 && n <= kMaxKindComponents && kind >= 1 && kind <= kRelationKinds);
  return static_cast<std::size_t>(n) * kRelationKinds + static_cast<std::size_t>(kind - 1);
}

void clear_distribution_fields() {
  distribution_fields = DistributionFields{};
}

namespace {

constexpr std::string_view kStandardKindLetters = "SDL";

// The number of the standard kinds (1..3) the rules may address: the kinds present must carry
// the letters S, D, L in this order; 0 when they do not.
int standard_kinds(const MatrixModel& m) {
  const int present = std::min(m.component_kind_count, kRelationKinds);
  for (int k = 1; k <= present; ++k) {
    if (m.kind_letters[static_cast<std::size_t>(2 * k - 1)] !=
        kStandardKindLetters[static_cast<std::size_t>(k - 1)]) {
      return 0;
    }
  }
  return present;
}

// A class of columns: characters 1-4 of the name ("?" matches any character) and the mode letter.
struct ColumnClass {
  std::string_view code;
  char mode;
};

bool in_class(const ParameterName& name, const ColumnClass& c) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (c.code[i] != '?' && c.code[i] != name[i]) return false;
  }
  return name[6] == c.mode;
}

// The columns of a class, in sorted column order.
struct ColumnList {
  int size = 0;
  std::array<int, kMaxMatrixColumns> columns{};
  int operator[](int i) const { return columns[static_cast<std::size_t>(i)]; }
};

ColumnList select(const MatrixModel& m, const ColumnClass& c) {
  ColumnList list;
  for (int j = 1; j <= m.column_count; ++j) {
    if (in_class(m.column_names(j), c)) list.columns[static_cast<std::size_t>(list.size++)] = j;
  }
  return list;
}

// Clears column `cleared` in every line of the block where column `by` has an entry.
void clear_where(MatrixModel& m, int first, int last, int cleared, int by) {
  for (int line = first; line <= last; ++line) {
    if (m.coefficient_matrix(line, by) != 0) m.coefficient_matrix(line, cleared) = 0;
  }
}

struct OwnRule {  // R1: a determining class cleared by own classes after it
  ColumnClass determining;
  std::array<ColumnClass, 3> own;
  int own_count;
};
struct CrossRule {  // R3: the first class cleared by the second
  ColumnClass cleared;
  ColumnClass by;
};

struct KindRules {
  const OwnRule* own;
  int own_count;
  const ColumnClass* chains;
  int chain_count;
  const CrossRule* cross;
  int cross_count;
};

// Sextets.
constexpr OwnRule kSextetOwn[] = {
    {{"HP2S", 'T'}, {{{"HP2S", 'S'}}}, 1},
    {{"HP3S", 'T'}, {{{"HP3S", 'S'}}}, 1},
    {{"HI?S", 'J'}, {{{"HI?S", 'I'}}}, 1},
    {{"S01S", 'T'}, {{{"S01S", 'I'}, {"S01S", 'S'}}}, 2},
    {{"S01S", 'J'}, {{{"S01S", 'I'}, {"S01S", 'S'}, {"S02S", 'I'}}}, 3},
    {{"S02S", 'J'}, {{{"S01S", 'I'}, {"S02S", 'I'}}}, 2},
};
constexpr ColumnClass kSextetChains[] = {
    {"HP2S", 'T'}, {"HP3S", 'T'}, {"HI?S", 'J'}, {"S01S", 'T'}, {"S01S", 'J'}, {"S02S", 'J'},
};
constexpr CrossRule kSextetCross[] = {
    {{"S01S", 'J'}, {"S01S", 'T'}},
    {{"S01S", 'T'}, {"S01S", 'J'}},
    {{"S02S", 'J'}, {"S01S", 'J'}},
    {{"S01S", 'J'}, {"S02S", 'J'}},
};

// Doublets.  A determining intensity of line 1 or of line 2 (mode O) is also cleared by a later
// doublet's own intensity of both lines (HI1D with mode S), as the widths are by S01D with mode S.
constexpr OwnRule kDoubletOwn[] = {
    {{"HI1D", 'T'}, {{{"HI1D", 'S'}, {"HI1D", 'N'}, {"HI2D", 'N'}}}, 3},
    {{"HI1D", 'O'}, {{{"HI1D", 'N'}, {"HI1D", 'S'}}}, 2},
    {{"HI2D", 'O'}, {{{"HI2D", 'N'}, {"HI1D", 'S'}}}, 2},
    {{"HP2D", 'O'}, {{{"HP2D", 'N'}}}, 1},
    {{"S01D", 'T'}, {{{"S01D", 'S'}, {"S01D", 'N'}, {"S02D", 'N'}}}, 3},
    {{"S01D", 'O'}, {{{"S01D", 'N'}, {"S01D", 'S'}}}, 2},
    {{"S02D", 'O'}, {{{"S02D", 'N'}, {"S01D", 'S'}}}, 2},
};
constexpr ColumnClass kDoubletChains[] = {
    {"HI1D", 'T'}, {"HI1D", 'O'}, {"HI2D", 'O'}, {"HP2D", 'O'}, {"S01D", 'T'}, {"S01D", 'O'}, {"S02D", 'O'},
};
constexpr CrossRule kDoubletCross[] = {
    {{"HI1D", 'O'}, {"HI1D", 'T'}}, {{"HI2D", 'O'}, {"HI1D", 'T'}}, {{"HI1D", 'T'}, {"HI1D", 'O'}},
    {{"HI1D", 'T'}, {"HI2D", 'O'}}, {{"S01D", 'O'}, {"S01D", 'T'}}, {{"S02D", 'O'}, {"S01D", 'T'}},
    {{"S01D", 'T'}, {"S01D", 'O'}}, {{"S01D", 'T'}, {"S02D", 'O'}},
};

// Singlets.
constexpr OwnRule kSingletOwn[] = {
    {{"HI1L", 'O'}, {{{"HI1L", 'N'}}}, 1},
    {{"S01L", 'O'}, {{{"S01L", 'N'}}}, 1},
};
constexpr ColumnClass kSingletChains[] = {{"HI1L", 'O'}, {"S01L", 'O'}};

constexpr KindRules kRules[kRelationKinds] = {
    {kSextetOwn, 6, kSextetChains, 6, kSextetCross, 4},
    {kDoubletOwn, 7, kDoubletChains, 7, kDoubletCross, 8},
    {kSingletOwn, 2, kSingletChains, 2, nullptr, 0},
};

void cut_back_kind(MatrixModel& m, int kind) {
  const KindRules& rules = kRules[kind - 1];
  const int first = m.kind_first_line(kind);
  const int last = m.kind_first_line(kind + 1) - 1;
  // R1: own over determining.
  for (int r = 0; r < rules.own_count; ++r) {
    const OwnRule& rule = rules.own[r];
    const ColumnList determining = select(m, rule.determining);
    for (int o = 0; o < rule.own_count; ++o) {
      const ColumnList own = select(m, rule.own[static_cast<std::size_t>(o)]);
      for (int i = 0; i < determining.size; ++i) {
        for (int k = 0; k < own.size; ++k) {
          if (determining[i] < own[k]) clear_where(m, first, last, determining[i], own[k]);
        }
      }
    }
  }
  // R2: along each chain of determining columns, the earlier one ends where the next begins.
  for (int c = 0; c < rules.chain_count; ++c) {
    const ColumnList chain = select(m, rules.chains[c]);
    for (int i = 0; i + 1 < chain.size; ++i) clear_where(m, first, last, chain[i], chain[i + 1]);
  }
  // R3: across two determining classes, when the first lies wholly before the second.
  for (int c = 0; c < rules.cross_count; ++c) {
    const ColumnList cleared = select(m, rules.cross[c].cleared);
    const ColumnList by = select(m, rules.cross[c].by);
    if (cleared.size == 0 || by.size == 0 || cleared[cleared.size - 1] >= by[0]) continue;
    for (int s = 0; s < std::min(cleared.size, by.size); ++s) clear_where(m, first, last, cleared[s], by[s]);
  }
}

bool is_determining_width(int kind, char mode) {
  switch (kind) {
    case 1: return mode == 'J' || mode == 'T';
    case 2: return mode == 'T' || mode == 'O';
    default: return mode == 'O';
  }
}

bool is_determining_intensity(int kind, char mode) {
  switch (kind) {
    case 1: return mode == 'J';
    case 2: return mode == 'T' || mode == 'O';
    default: return mode == 'O';
  }
}

bool starts_with(const ParameterName& name, std::string_view code) {
  return name.view().substr(0, 4) == code;
}

void append(Array2<int, kMaxKindComponents, 5>& list, int kind, int value) {
  for (int i = 1; i <= kMaxKindComponents; ++i) {
    if (list(i, kind) == 0) {
      list(i, kind) = value;
      return;
    }
  }
}
void append(Array2<int, kMaxKindComponents, kRelationKinds>& list, int kind, int value) {
  for (int i = 1; i <= kMaxKindComponents; ++i) {
    if (list(i, kind) == 0) {
      list(i, kind) = value;
      return;
    }
  }
}
void append(Array1<int, kMaxKindComponents>& list, int value) {
  for (int i = 1; i <= kMaxKindComponents; ++i) {
    if (list(i) == 0) {
      list(i) = value;
      return;
    }
  }
}
int length(const Array1<int, kMaxKindComponents>& list) {
  int n = 0;
  while (n < kMaxKindComponents && list(n + 1) != 0) ++n;
  return n;
}

ComponentLabel make_label(char letter, int number) {
  ComponentLabel label{' ', ' ', letter, ':', '_', '_', '_', '\0'};
  if (number >= 10) label[5] = static_cast<char>('0' + number / 10 % 10);
  label[6] = static_cast<char>('0' + number % 10);
  return label;
}

// Per component of the standard kinds: which columns of its own it has.
struct OwnColumns {
  std::array<std::array<bool, kMaxKindComponents + 1>, kRelationKinds + 1> ratio_intensity{};
  std::array<std::array<bool, kMaxKindComponents + 1>, kRelationKinds + 1> width{};
  std::array<std::array<bool, kMaxKindComponents + 1>, kRelationKinds + 1> line_ratio{};
};

// A component takes the quantity from the nearest determining component before it.
// A component with a column of its own for the quantity gets 0.
void tie(RelationTable& table, int kind, int count, const std::array<bool, kMaxKindComponents + 1>& has_own) {
  for (int z = 1; z <= count; ++z) {
    if (table(z, kind) != -1) continue;
    for (int n = z + 1; n <= count && table(n, kind) != -1; ++n) {
      table(n, kind) = has_own[static_cast<std::size_t>(n)] ? 0 : z;
    }
  }
}

// The components of each standard kind the relation tables hold, and the global number of the
// first component of each kind, less one.
struct KindCounts {
  std::array<int, kRelationKinds + 1> count{};
  std::array<int, kRelationKinds + 1> offset{};
};

KindCounts kind_counts(const MatrixModel& m) {
  KindCounts c;
  for (int k = 1; k <= std::min(m.component_kind_count, kRelationKinds); ++k) {
    c.count[static_cast<std::size_t>(k)] = std::min(m.component_counts(k), kMaxKindComponents);
  }
  c.offset = {0, 0, c.count[1], c.count[1] + c.count[2]};
  return c;
}

// The relation tables and lists emptied, and each component labelled with its kind letter and its
// number within the kind.
void clear_and_label(const MatrixModel& m, int kinds, const KindCounts& c) {
  for (int kind = 1; kind <= kRelationKinds; ++kind) {
    for (int n = 0; n <= c.count[static_cast<std::size_t>(kind)]; ++n) {
      component_relations.IntensityRef(n, kind) = 0;
      component_relations.RatioRef(n, kind) = 0;
      component_relations.WidthRef(n, kind) = 0;
    }
  }
  total_components = c.count[1] + c.count[2] + c.count[3];
  determining_list = DeterminingList{};
  line_intensity_column.fill(0);
  for (int kind = 1; kind <= kinds; ++kind) {
    const char letter = m.kind_letters[static_cast<std::size_t>(2 * kind - 1)];
    for (int n = 1; n <= c.count[static_cast<std::size_t>(kind)]; ++n) {
      const int g = c.offset[static_cast<std::size_t>(kind)] + n;
      if (g <= kMaxKindComponents) component_labels(g) = make_label(letter, n);
    }
  }
}

// The distributions of sextets and doublets, in parameter-file order.
void mark_distributions(const MatrixModel& m, int kinds, int ns) {
  std::array<int, kMaxMatrixColumns + 1> by_own{};
  for (int j = 1; j <= m.column_count; ++j) {
    const int own = column_own(m.column_code(j));
    if (own >= 1 && own <= kMaxMatrixColumns) by_own[static_cast<std::size_t>(own)] = j;
  }
  DistributionFields& d = distribution_fields;
  for (int own = 1; own <= m.column_count; ++own) {
    const int j = by_own[static_cast<std::size_t>(own)];
    if (j == 0) continue;
    const ParameterName& name = m.column_names(j);
    const int n = m.column_component(j);
    const char mode = name[6];
    if (n < 1 || n > kMaxKindComponents) continue;
    if (starts_with(name, "DK1S") && (mode == 'F' || mode == 'C') && kinds >= 1) {
      d.distribution_sextet = n;
      d.sextet_distribution_flag(n) = -1;
    } else if (starts_with(name, "DS1S") && mode == 'I' && kinds >= 1) {
      if (n > d.distribution_sextet) d.sextet_distribution_flag(n) = d.distribution_sextet;
    } else if (starts_with(name, "DK1D") && mode == 'Q' && kinds >= 2) {
      d.distribution_doublet = ns + n;
      d.doublet_distribution_flag(n) = -1;
    } else if (starts_with(name, "DS1D") && mode == 'S' && kinds >= 2) {
      if (n > d.distribution_doublet - ns) d.doublet_distribution_flag(n) = d.distribution_doublet - ns;
    }
  }
}

// The sextets that determine the ratios of lines 2 and 3, in column order.
struct SextetRatioLists {
  Array1<int, kMaxKindComponents> ratio2, ratio3;
};

// The intensity columns of lines 2 and up of component n of a kind (global number g) whose
// line 1 has its own intensity column: mode N gives them to the component alone, mode T also to
// the components of the kind after it, up to last_global.
void take_line_intensity_columns(const MatrixModel& m, int kind, int n, char mode, int g,
                                 int last_global) {
  for (int j2 = 1; j2 <= m.column_count; ++j2) {
    const ParameterName& other = m.column_names(j2);
    const int other_line = m.column_line(j2);
    if (m.column_kind(j2) != kind || m.column_component(j2) != n || other[0] != 'H' ||
        other[1] == 'P' || other_line <= 1 || other_line > kIntensityLines) {
      continue;
    }
    const int other_actual = column_actual(m.column_code(j2));
    if (mode == 'N') {
      line_intensity_column(other_line, g) = other_actual;
    } else if (mode == 'T') {
      for (int g2 = g; g2 <= last_global; ++g2) line_intensity_column(other_line, g2) = other_actual;
    }
  }
}

// The determining components of intensities, widths and line ratios, the intensity columns of
// the lines, and which components have columns of their own.
void collect_determining_columns(const MatrixModel& m, int kinds, const KindCounts& c,
                                 int background_param_count, OwnColumns& own,
                                 SextetRatioLists& lists) {
  for (int j = 1; j <= m.column_count; ++j) {
    const int kind = m.column_kind(j);
    if (kind < 1 || kind > kinds) continue;
    const ParameterName& name = m.column_names(j);
    const int n = m.column_component(j);
    const int line = m.column_line(j);
    const char mode = name[6];
    const int g = c.offset[static_cast<std::size_t>(kind)] + n;
    const int actual = column_actual(m.column_code(j));
    const std::size_t k = static_cast<std::size_t>(kind);
    const std::size_t nn = static_cast<std::size_t>(n);
    if (n < 1 || n > kMaxKindComponents) continue;

    if (name[0] == 'H' && name[1] == 'R' && line == 1) own.ratio_intensity[k][nn] = true;
    if (name[0] == 'S' && name[1] == '0' && name[2] == '1') own.width[k][nn] = true;
    if ((kind == kKindSextet && (starts_with(name, "HP2S") || starts_with(name, "HP3S"))) ||
        (kind == kKindDoublet && starts_with(name, "HP2D"))) {
      own.line_ratio[k][nn] = true;
    }

    if (name[0] == 'S' && line == 1 && is_determining_width(kind, mode)) {
      append(determining_list.width_determining_list, kind, g);
      component_relations.WidthRef(n, kind) = -1;
    }
    if (kind == kKindSextet && mode == 'T' && starts_with(name, "HP2S")) {
      append(lists.ratio2, n);
      component_relations.RatioRef(n, kKindSextet) = -1;
      component_slots.sextet_ratio2_slot = background_param_count + actual;
      determining_list.last_ratio2_sextet = n;
    } else if (kind == kKindSextet && mode == 'T' && starts_with(name, "HP3S")) {
      append(lists.ratio3, n);
      component_relations.RatioRef(n, kKindSextet) = -1;
      component_slots.sextet_ratio3_slot = background_param_count + actual;
      determining_list.last_ratio3_sextet = n;
    } else if (kind == kKindDoublet && mode == 'O' && starts_with(name, "HP2D")) {
      append(determining_list.doublet_ratio_determining_list, g);
      component_relations.RatioRef(n, kKindDoublet) = -1;
      component_slots.doublet_ratio_slot = background_param_count + actual;
    }
    if (name[0] == 'H' && name[1] != 'P' && line == 1) {
      if (is_determining_intensity(kind, mode)) {
        append(determining_list.intensity_determining_list, kind, g);
        component_relations.IntensityRef(n, kind) = -1;
      } else if (g <= kMaxKindComponents) {
        line_intensity_column(1, g) = actual;
        take_line_intensity_columns(m, kind, n, mode, g,
                                    std::min(c.offset[k] + c.count[k], kMaxKindComponents));
      }
    }
  }
}

// The ties: a component with a ratio intensity takes the nearest determining component of its
// kind before it; then the width ties, and the line-ratio ties of sextets and doublets.
void tie_components(int kinds, const KindCounts& c, const OwnColumns& own) {
  for (int kind = 1; kind <= kinds; ++kind) {
    const std::size_t k = static_cast<std::size_t>(kind);
    for (int z = 1; z <= c.count[k]; ++z) {
      if (component_relations.IntensityRef(z, kind) != -1) continue;
      for (int n = z + 1; n <= c.count[k]; ++n) {
        if (own.ratio_intensity[k][static_cast<std::size_t>(n)])
          component_relations.IntensityRef(n, kind) = z;
      }
    }
  }
  for (int kind = 1; kind <= kinds; ++kind) {
    const std::size_t k = static_cast<std::size_t>(kind);
    tie(component_relations.WidthRef, kind, c.count[k], own.width[k]);
    if (kind <= kKindDoublet) tie(component_relations.RatioRef, kind, c.count[k], own.line_ratio[k]);
  }
}

// The two sextet ratio lists merged, the smaller number first at each place.
void merge_sextet_ratio_lists(const SextetRatioLists& lists) {
  const int longer = std::max(length(lists.ratio2), length(lists.ratio3));
  for (int i = 1; i <= longer; ++i) {
    const int a = lists.ratio2(i), b = lists.ratio3(i);
    determining_list.sextet_ratio_determining_list(i) = (a == 0) ? b : (b == 0) ? a : std::min(a, b);
  }
}

}  // namespace

void classify_model_columns(MatrixModel& matrix) {
  clear_distribution_fields();
  const int kinds = standard_kinds(matrix);
  for (int kind = 1; kind <= kinds; ++kind) cut_back_kind(matrix, kind);
}

void build_relation_tables(const MatrixModel& m, int background_param_count) {
  const int kinds = standard_kinds(m);
  const KindCounts counts = kind_counts(m);
  clear_and_label(m, kinds, counts);
  if (kinds == 0) return;
  mark_distributions(m, kinds, counts.count[1]);
  OwnColumns own;
  SextetRatioLists lists;
  collect_determining_columns(m, kinds, counts, background_param_count, own, lists);
  tie_components(kinds, counts, own);
  merge_sextet_ratio_lists(lists);
}

}  // namespace pelmar
