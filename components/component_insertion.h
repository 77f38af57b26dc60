// Adding a sextet or a doublet to the model, as one transaction: one procedure for both kinds,
// with the steps that differ supplied by the kind (sextet_insertion.cpp, doublet_insertion.cpp).
// The components of the kind keep one order: those without a distribution first, those with one
// after them; within either group a component tied to a determining component stands behind it
// and the run of components already tied to it.  The choice of the determining component, the
// limits and the place are settled before anything changes; then the renumbering, the
// determining mode letters, the relation tables, the new parameters of every spectrum and the
// hand-off to the placement clicks are written in one go.  A cancelled choice, a missing
// candidate or a refusal changes nothing.
#pragma once

#include <functional>
#include <string_view>

#include "components/accepted_field.h"
#include "components/slot_edits.h"

namespace pelmar {

// The parameters of a kind that carry the intensity and line-ratio relations of a tie, and the
// mode letters a determining component's parameters take (its widths: WidthNames below).
struct TieCodes {
  char kind_letter = ' ';                    // of the names: 'S' sextet, 'D' doublet
  std::string_view intensity;                // the first intensity ...
  char intensity_mode = ' ';                 // ... takes this letter when a new component is tied
  std::string_view ratio2, ratio3;           // the line ratios ("" none) with the plain letter ...
  char ratio_plain = ' ', ratio_mode = ' ';  // ... take the determining letter
};

// The widths of a kind: with one width `width1` has the letter `single`; with two, `width1` has
// `split1` and `width2` has `split2`.
struct WidthNames {
  std::string_view width1, width2;
  char single = ' ', split1 = ' ', split2 = ' ';
};

// What the request of an insertion says that the procedure reads.
struct InsertionFacts {
  bool distribution = false;   // the new component has a distribution
  int first_distribution = 0;  // the kind's first component with one (0 none)
  bool takes_ratio = false;    // a ratio or width taken without a tie is component 1's
  bool takes_width = false;
  bool complete = false;  // every value the placement clicks would give was given
};

// The steps a kind supplies, on the request.
template <typename Request>
struct KindSteps {
  void (*before_choice)(const Request&);                  // flags the table of the choice reads
  char (*relation_letter)(const Request&);                // on the model as it is then
  bool (*candidate)(int j, char letter, const Request&);  // j may be the determining one
  int (*parameter_count)(const Request&);                 // the new parameter slots
  void (*write_parameters)(const Request&, int p, int slot, bool first_distribution);
  void (*hand_over)(const Request&);  // what the placement reads
};

// The kind's steps bound to one request.
struct BoundSteps {
  std::function<void()> before_choice;
  std::function<char()> relation_letter;
  std::function<bool(int j, char letter)> candidate;
  std::function<int()> parameter_count;
  std::function<void(int p, int slot, bool first_distribution)> write_parameters;
  std::function<void()> hand_over;
};

// Adds a component of the kind (kKindSextet or kKindDoublet) for spectrum k.  Returns 1 when it
// was inserted, 0 when nothing changed.
int insert_component(int kind, const InsertionFacts& facts, const BoundSteps& steps, int k,
                     const DeterminingChooser& choose);

template <typename Request>
int insert_component(int kind, const KindSteps<Request>& s, const Request& q, const InsertionFacts& facts, int k,
                     const DeterminingChooser& choose) {
  return insert_component(kind, facts,
                          {[&] { s.before_choice(q); }, [&] { return s.relation_letter(q); },
                           [&](int j, char letter) { return s.candidate(j, letter, q); },
                           [&] { return s.parameter_count(q); },
                           [&](int p, int slot, bool first) { s.write_parameters(q, p, slot, first); },
                           [&] { s.hand_over(q); }},
                          k, choose);
}

// What the placement reads of every kind: the intensity and the two positions (the values left
// to the clicks), the widths (the second as the first with one width) and the coefficients of a
// distribution.
struct PlacementValues {
  const AcceptedField &intensity, &position, &position2, &width, &width2;
  bool two_widths;
  const AcceptedField &shift_coefficient, &splitting_coefficient;
};
void hand_over_values(const PlacementValues& values);

// Receives new parameters one by one: quantity code, mode letter, and the content of every
// spectrum.
using ParameterSink = std::function<void(std::string_view code, char mode, const SlotValues& v)>;

// Writes the new parameters of component p one after another, from slot `slot` on.
ParameterSink new_parameters_from(int p, int slot);

// Writes each new parameter of component n in a slot opened for it behind the last component
// parameter (none when no slot can be opened).
ParameterSink new_parameters_of(int n);

// The content of a new parameter as its field was accepted, with the field's bounds.
SlotValues field_slot_values(const AcceptedField& f);

// The value of a field left to the mouse is 0 in the model until the click.
float given_value(const AcceptedField& f);

// A shift or splitting the model holds as half of what the dialog shows.
SlotValues half_slot_values(const AcceptedField& f);

// The widths of a new component (WidthNames above).
void put_widths(const ParameterSink& put, const WidthNames& names, bool two, const AcceptedField& width,
                const AcceptedField& width2);

// The distribution of a kind: its width and its coefficient for the shift, with the kind's
// letter; the model's first distribution also gets the coefficient for the splitting, always
// fixed, with `splitting_mode`.
struct DistributionNames {
  std::string_view width, coefficient;
  char mode = ' ';
};
void put_distribution(const ParameterSink& put, const DistributionNames& names, char splitting_mode,
                      const AcceptedField& width, const AcceptedField& shift_coefficient,
                      const AcceptedField& splitting_coefficient, bool first);

}  // namespace pelmar
