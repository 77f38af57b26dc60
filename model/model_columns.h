// Determining components: cutting back the determining columns of a completed coefficient matrix
// so that each line takes a quantity from its own parameter or from the nearest determining
// component before it, and the relation tables that record these ties per component.
#pragma once

#include <array>

#include "common/fixed_array.h"
#include "model/matrix_generator.h"

namespace pelmar {

inline constexpr int kMaxKindComponents = 99;  // components of one kind; also global numbers
inline constexpr int kRelationKinds = 3;       // 1 sextets, 2 doublets, 3 singlets
inline constexpr int kIntensityLines = 9;      // lines of line_intensity_column

// Entry (n, kind) for component n = 0..99 of a kind 1..3: 0 independent, m > 0 tied to the
// determining component m of the same kind, -1 a determining component.
class RelationTable {
 public:
  int& operator()(int n, int kind) { return entries_[index(n, kind)]; }
  int operator()(int n, int kind) const { return entries_[index(n, kind)]; }

 private:
  static std::size_t index(int n, int kind);
  std::array<int, (kMaxKindComponents + 1) * kRelationKinds> entries_{};

 public:
  bool operator==(const RelationTable&) const = default;
};

struct ComponentRelations {
  RelationTable IntensityRef;
  RelationTable RatioRef;
  RelationTable WidthRef;
  bool operator==(const ComponentRelations&) const = default;
};

// Lists of determining components in column order, 0 after the last.  Sextet and doublet ratio
// lists and all per-kind lists hold global component numbers (sextets, doublets, singlets).
struct DeterminingList {
  Array2<int, kMaxKindComponents, 5> intensity_determining_list;  // (i, kind)
  Array2<int, kMaxKindComponents, kRelationKinds> width_determining_list;
  Array1<int, kMaxKindComponents> doublet_ratio_determining_list;
  Array1<int, kMaxKindComponents> sextet_ratio_determining_list;  // HP2S and HP3S merged
  int last_ratio2_sextet = 0;
  int last_ratio3_sextet = 0;
  bool operator==(const DeterminingList&) const = default;
};

// The hyperfine-field and quadrupole-splitting distributions of the model.
struct DistributionFields {
  int distribution_sextet = 0;   // the last sextet with DK1S of mode F or C
  int distribution_doublet = 0;  // global number of the last doublet with DK1D of mode Q
  Array1<int, kMaxKindComponents> sextet_distribution_flag;
  Array1<int, kMaxKindComponents> doublet_distribution_flag;
};

// Two blanks, the kind letter, ":", "_", the number within the kind in two columns (a leading
// blank shown as "_"), NUL.
using ComponentLabel = std::array<char, 8>;

extern ComponentRelations component_relations;
extern DeterminingList determining_list;
// (line 1..9, global component 1..99): the column number (in parameter-file order, counted from
// the first component parameter) of the parameter that gives the intensity of that line.
extern Array2<int, kIntensityLines, kMaxKindComponents> line_intensity_column;
extern Array1<ComponentLabel, kMaxKindComponents> component_labels;
extern DistributionFields distribution_fields;
extern int total_components;  // sextets + doublets + singlets of the compiled model

// Clears the distribution fields and their flag tables.
void clear_distribution_fields();

// Clears the distribution fields, then cuts back the determining columns of a complete matrix.
// The rules address kinds 1, 2, 3 as sextets, doublets and singlets; they run only when the
// kinds present are declared with the letters S, D and L in this order.
void classify_model_columns(MatrixModel& matrix);

// Rebuilds the relation tables, the determining lists, line_intensity_column, the labels and the
// distribution fields from the cut-back matrix; writes the slots of the last determining line
// ratios into component_slots.
void build_relation_tables(const MatrixModel& matrix, int background_param_count);

}  // namespace pelmar
