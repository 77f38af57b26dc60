// Moving an edited component to another number within its kind, as a change of its relations
// asks (a tied component stands directly behind its determining component and the run of
// components already tied to it), and the conversions of an intensity between its absolute form
// and a ratio to a determining intensity, in every spectrum of the series.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "common/parameter_table.h"
#include "components/accepted_field.h"
#include "components/component_insertion.h"
#include "components/component_ties.h"

namespace pelmar {

// The model as an edit dialog's OK found it, restored in full when a restructuring refuses the
// change after the values were written back (the dialog then stays open, and Cancel leaves the
// model as it was).
class ModelSnapshot {
 public:
  ModelSnapshot();
  ~ModelSnapshot();
  void restore() const;

 private:
  struct Content;
  std::unique_ptr<Content> content_;
};

// Every component parameter of the kind (letter S, D or L) numbered `from` gets `to`; the
// components between move one place towards `from`.  Names for which `keep` holds keep their
// numbers.
void move_component_number(char kind, int from, int to,
                           const std::function<bool(const ParameterName&)>& keep = {});

// Component q of the kind becomes the current one: current_component := its global number, the
// old current component's selection in spectrum k cleared and the new one's set.
void make_current_component(int kind, int q, int k);

// After a restructuring the summary table of the kind is the one to reopen when the edit dialog
// closes; a sextet or singlet restructuring also withdraws a reopening already asked for (the
// dialog asks again when it closes), a doublet restructuring leaves it.
void flag_summary_reopen(int kind);

// The determining component of an edit's new tie among `candidates`: the only one without
// asking, the chooser's answer (one of the candidates) with more; 0 when the choice was
// cancelled; -1 after the message `none_message` (caption "Determining") when there is none.
// The chooser is asked with edited_component the current component and table_for_add clear.
int choose_for_edit(const std::vector<int>& candidates, int k, char letter,
                    const DeterminingChooser& choose, std::string_view none_message);

// The determining component of a tie that an edit makes for component n (number within the
// kind) of the group first..last in the relations named: the component that already gives n one
// of the other relations (outside a link mode), else the only candidate (intensity own or
// determining, and so the tied relations; the others too unless their link mode lets every
// component follow component 1), else the chooser's answer.  0 when the choice was cancelled; -1
// after the message `none_message` (caption "Determining") when no component can be it.
int determining_for_tie(int kind, int n, int first, int last, int k, bool intensity, bool ratio, bool width,
                        char letter, const DeterminingChooser& choose, std::string_view none_message);

// An intensity converted in spectrum s: the new error entry is 0 for a fixed parameter, else the
// new value times the root of the sum of the squared relative errors of the parameter and of its
// reference (a term whose value is 0 counts 0); a free parameter stays free (1 when that root
// gives 0 or no number).
float converted_error(bool fixed, float new_value, float v, float e, float v_ref, float e_ref);

// The slot's intensity of every spectrum of the series divided by (to a ratio) or multiplied by
// (back to absolute) the reference slot's value in the same spectrum, bounds with it; spectrum
// `k_written` keeps the value and bounds just written back when `keep_written`.  The reference
// must not be 0 in any spectrum when dividing (see nonzero_in_series).
void convert_intensity(int slot, int reference, bool to_ratio, int k_written, bool keep_written,
                       bool fixed_in_written);

// The slot's value is not 0 in any spectrum of the series.
bool nonzero_in_series(int slot);

// The relation entries of a kind as an edit reads them: intensity, line ratio, width.
struct RelationEntries {
  int (*in)(int);
  int (*ra)(int);
  int (*wr)(int);
};

// The values and bounds of the slots (0: none) in every spectrum s of the series times factor(s).
void scale_in_series(std::initializer_list<int> slots, const std::function<float(int s)>& factor);

// What an edit's tie and untie take from the kind (sextets, doublets).
struct EditTieKind {
  int kind = 0;
  TieCodes codes;
  WidthNames widths;
  RelationEntries entries;
  std::string_view no_candidate;                    // the message when no component can be determining
  void (*move)(int from, int to, int k) = nullptr;  // renumbers the edited component, makes it current
};

// An edit's tie of component n (of the group first..last) in the relations of the letter: the
// determining component d chosen (refused when `intensity_allowed`(d) says so for a tied
// intensity, after its message), the kind's summary table asked for, d's parameters of the tied
// relations given the determining letters (when the widths are tied, n had two widths and d has
// one, d's width takes the letter of a determining first width of two and a copy of it becomes
// d's second width), n's intensity made a ratio by `intensity_to_ratio`(d), n's own line ratios
// and widths of the tie blanked, and n moved behind d and the run tied to d unless a relation
// outside the tie holds it.  1 done (also when the choice was cancelled: the tie is dropped), 0
// refused.
int tie_in_edit(const EditTieKind& x, int n, int first, int last, int k, char letter, bool two_widths_before,
                const DeterminingChooser& choose, const std::function<bool(int d)>& intensity_allowed,
                const std::function<void(int d)>& intensity_to_ratio);

// An edit's untie of component n (of a group ending at last) in the relations of the letter: each
// determining component in front of n that loses its last dependent gets its plain letters back,
// and n moves to the end of the run tied with it.  Its intensity is the caller's, before; its own
// parameters of the untied relations are the caller's, after.  Returns n's new number.
int untie_in_edit(const EditTieKind& x, int n, int last, int k, char letter);

}  // namespace pelmar
