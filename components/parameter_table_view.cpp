/*
 * Lays out the current component's parameter table as coloured text rows placed below the frame
 * top, and builds the title line that names the component and its relations.
 * parameter_table_layout first calls refresh_determining_lists, which scans the component
 * parameter names to fill the determining lists, the determining slots, the source parameters and
 * the distribution fields. It then picks the kind from the global component number and hands a
 * Rows collector to the background, sextet, doublet or singlet builder. Each builder reads the
 * component's slots from component_slots and its determiners' slots from determiners_of. Colours
 * come from the error and series-link columns, with grey for values taken from a determiner.
 */
#include "components/parameter_table_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "results/area_fractions.h"

namespace pelmar {

namespace {

// The numbers of the fields: every value is followed by one blank.
std::string v7(float v) { return "   " + format_fixed(v, 10, 7) + " "; }
// The position field when the velocity is not calibrated: five decimals instead of seven.
std::string v5(float v) { return "   " + format_fixed(v, 10, 5) + " "; }
std::string p6(float v) { return "    " + format_fixed(v, 10, 6) + " "; }
std::string line_intensity(int line, float v) {
  return "  " + format_integer(line, 1) + ": " + format_fixed(v, 10, 7) + " ";
}
std::string line_ratio(int line, float v) {
  return "  " + format_integer(line, 1) + "/1:  " + format_fixed(v, 9, 6) + " ";
}
// A field in tesla, six wide with three decimals, in parentheses.
std::string tesla_field(float v) { return "      (" + format_fixed(v, 6, 3) + ")"; }
// The coefficient for the shift: mm/s with seven decimals, channels with six.
std::string coefficient_field(float v) {
  return state_flags.velocity_calibrated ? v7(v) : "   " + format_fixed(v, 10, 6) + " ";
}
std::string position_field(float v) { return state_flags.velocity_calibrated ? v7(v) : v5(v); }
// A component number in parentheses, one digit below 10 and two from 10 on: 7 gives " (7)" and 12
// gives " (12)".
std::string bracketed(int n) { return " (" + format_integer(n, n < 10 ? 1 : 2) + ")"; }

// std::isgreater is false when either side is NaN, so a zero, negative or NaN error all mean a
// fixed parameter.
bool free_error(float e) { return std::isgreater(e, 0.0f); }   // a NaN counts as fixed

// Red when the parameter is free, black when it is fixed.
platform::Colour fixed_free(int slot, int k) {
  return free_error(parameter_table.errors(slot, k)) ? kFreeColour : kFixedColour;
}

// A free parameter with a nonzero series link is shown in the link colour instead of red.
platform::Colour fixed_free_linked(int slot, int k) {
  if (!free_error(parameter_table.errors(slot, k))) return kFixedColour;
  return parameter_table.series_link(slot, k) != 0 ? kLinkedColour : kFreeColour;
}

// Writes at the counter's row, then advances the counter; once the counter passes
// kMaxKindComponents, further values are dropped and the counter stops. refresh_determining_lists
// starts each counter at 1.
void append(Array2<int, kMaxKindComponents, 5>& list, int kind, int value, int& counter) {
  if (counter <= kMaxKindComponents) list(counter++, kind) = value;
}
void append(Array2<int, kMaxKindComponents, kRelationKinds>& list, int kind, int value, int& counter) {
  if (counter <= kMaxKindComponents) list(counter++, kind) = value;
}
void append(Array1<int, kMaxKindComponents>& list, int value, int& counter) {
  if (counter <= kMaxKindComponents) list(counter++) = value;
}

// Collects the table's texts: x is always 1 and y is the frame top plus the given offset; h is the
// font height, the unit of every row offset. Call take once, after all rows are added.
class Rows {
 public:
  Rows(int top, int h) : top_(top), h_(h) {}
  // A row whose top is at `at` (pixels below the frame top).
  void add(int at, std::string text, platform::Colour colour) {
    rows_.push_back({1, top_ + at, std::move(text), colour});
  }
  int h() const { return h_; }
  std::vector<TableText> take() { return std::move(rows_); }

 private:
  int top_, h_;
  std::vector<TableText> rows_;
};

// Share rows sit at fixed heights 23h to 27h. A component number outside 1..kMaxGlobalComponents
// shows 0 for both shares instead of being looked up.
void share_rows(Rows& r, int c, const char* kind_text) {
  const int h = r.h();
  const float in_kind = c >= 1 && c <= kMaxGlobalComponents ? component_area_shares.share_in_kind(c) : 0;
  const float in_spectrum =
      c >= 1 && c <= kMaxGlobalComponents ? component_area_shares.share_in_spectrum(c) : 0;
  r.add(23 * h, "Component share", kTableLabelColour);
  r.add(24 * h, kind_text, kTableLabelColour);
  r.add(25 * h, v7(in_kind), kShareColour);
  r.add(26 * h, " - in spectrum", kTableLabelColour);
  r.add(27 * h, v7(in_spectrum), kShareColour);
}

// The width correction below the widths: its label one row below `at`, its value two rows below.
int correction_rows(Rows& r, int at, int k) {
  const int slot = model_description.scorr_param;
  if (slot <= 0 || slot > kMaxSlots) return at;
  r.add(at + r.h(), "  correction", kTableLabelColour);
  r.add(at + 2 * r.h(), v7(parameter_table.values(slot, k)), fixed_free(slot, k));
  return at + 2 * r.h();
}

// The header sits half a row down and the mode one row below it. Parameter z goes at (2z+3)h/2, so
// z=1 lands at 2.5h and z=2 at 3.5h.
void background_rows(Rows& r, int k) {
  const int h = r.h();
  const BackgroundModel& b = background_model;
  r.add(h / 2, "Background -" + format_integer(b.background_shape, 2) + " ", kTableLabelColour);
  r.add((3 * h) / 2, b.background_mode == 1 ? "  relative" : "  absolute", kTableLabelColour);
  // The parameter count is capped at kMaxSlots so the loop never reads past the table.
  for (int z = 1; z <= std::min(b.background_param_count, kMaxSlots); ++z) {
    const float v = parameter_table.values(z, k);
    // Level parameters: z=1 always, z=2 for shape 3, z=3 for shape 6. The others show six
    // decimals.
    const bool level = z == 1 || (z == 2 && b.background_shape == 3) ||
                       (z == 3 && b.background_shape == 6);
    std::string value;
    if (!level) {
      value = format_fixed(v, 10, 6);
    } else if (state_flags.velocity_calibrated) {
      value = format_fixed(v, 10, 7);
    } else {
      // An uncalibrated level prints as an integer. Non-finite or very large values print as ten
      // asterisks instead of being cast, because casting a NaN or infinity to an integer is
      // undefined.
      value = std::isfinite(v) && std::fabs(v) < 2.0e9f ? format_integer(static_cast<long long>(v), 10)
                                                          : std::string(10, '*');
    }
    r.add(((2 * z + 3) * h) / 2, format_integer(z, 2) + ":" + value + " ", fixed_free(z, k));
  }
}

// The distribution rows below `at`: the distribution width and the coefficient for the shift.
void distribution_rows(Rows& r, int at, int k, int width_slot, int coefficient_slot) {
  const ParameterTable& t = parameter_table;
  r.add(at + r.h(), "Distribut. width", kTableLabelColour);
  if (width_slot > 0) r.add(at + 2 * r.h(), position_field(t.values(width_slot, k)), fixed_free(width_slot, k));
  r.add(at + 3 * r.h(), "Coeff. for shift", kTableLabelColour);
  if (coefficient_slot > 0)
    r.add(at + 4 * r.h(), coefficient_field(t.values(coefficient_slot, k)), fixed_free(coefficient_slot, k));
}

// The slots of a component's widths: its own first and second width and its width determiner's.
struct WidthSlots {
  int own1 = 0, own2 = 0, determining1 = 0, determining2 = 0;
};

// "Line width(s)" at yw and the widths below it, own (fixed/free, and linked where the kind shows
// links) or the determiner's (in the label's colour).  Returns the row of the last width.
int width_rows(Rows& r, int yw, int k, const WidthSlots& w, bool two_widths, bool linked) {
  const ParameterTable& t = parameter_table;
  const auto own_colour = [&](int slot) { return linked ? fixed_free_linked(slot, k) : fixed_free(slot, k); };
  const platform::Colour label = w.own1 > 0 ? kTableLabelColour : kDerivedColour;
  r.add(yw, two_widths ? "Line widths" : "Line width", label);
  int y = yw + r.h();
  platform::Colour colour = label;
  if (w.own1 > 0) {
    colour = own_colour(w.own1);
    r.add(y, v7(t.values(w.own1, k)), colour);
  } else if (w.determining1 > 0) {
    r.add(y, v7(t.values(w.determining1, k)), colour);
  }
  if (w.own2 > 0) {
    y += r.h();
    r.add(y, v7(t.values(w.own2, k)), own_colour(w.own2));
  } else if (w.determining2 > 0) {
    y += r.h();
    // The determiner's second width takes the colour of the first width row.
    r.add(y, v7(t.values(w.determining2, k)), colour);
  }
  return y;
}

// How a kind writes and colours its intensity rows: the own ratio of a tied component, and the
// absolute line-1 intensity of one that is not tied.
struct IntensityFields {
  std::string (*ratio)(float);
  platform::Colour (*ratio_colour)(int slot, int k);
  std::string (*absolute)(float);
  platform::Colour (*absolute_colour)(int slot, int k);
};

std::string line1_intensity(float v) { return line_intensity(1, v); }

// Sextets show links on the ratio, singlets on the absolute intensity, doublets nowhere.
constexpr IntensityFields kSextetIntensity{p6, fixed_free_linked, line1_intensity, fixed_free};
// Doublets show the absolute intensity without the "1:" line prefix.
constexpr IntensityFields kDoubletIntensity{p6, fixed_free, v7, fixed_free};
constexpr IntensityFields kSingletIntensity{v7, fixed_free, v7, fixed_free_linked};

struct IntensityHead {
  int absolute_row = 0;  // the row of "  absolute"; the line-1 intensity is one row below
  float line1 = 0;       // the line-1 intensity shown there (0 without an own intensity)
};

// "Intensity -"; for a tied component `ratio_label` and its own intensity (the ratio) below it;
// "  absolute" (grey when tied) and the line-1 intensity: the own value times the determiner's
// (grey) when tied, else the own value.
IntensityHead intensity_rows(Rows& r, int k, const IntensityFields& f, int own, int determiner, bool tied,
                             const std::string& ratio_label) {
  const int h = r.h();
  const ParameterTable& t = parameter_table;
  r.add(h / 2, "Intensity -", kTableLabelColour);
  IntensityHead head{(3 * h) / 2, 0};
  if (tied) {
    r.add((3 * h) / 2, ratio_label, kTableLabelColour);
    if (own > 0) r.add((5 * h) / 2, f.ratio(t.values(own, k)), f.ratio_colour(own, k));
    head.absolute_row = (7 * h) / 2;
  }
  r.add(head.absolute_row, "  absolute", tied ? kDerivedColour : kTableLabelColour);
  if (own > 0) {
    // When tied, determiner is a positive slot, because Determiners::tied requires intensity > 0.
    head.line1 = tied ? t.values(own, k) * t.values(determiner, k) : t.values(own, k);
    r.add(head.absolute_row + h, f.absolute(head.line1), tied ? kDerivedColour : f.absolute_colour(own, k));
  }
  return head;
}

// "Isomer shift" and the component's own shift (centre, or line-1 position) below it.
void shift_rows(Rows& r, int k, int slot, platform::Colour (*colour)(int slot, int k)) {
  r.add(9 * r.h(), "Isomer shift", kTableLabelColour);
  if (slot > 0) r.add(10 * r.h(), position_field(parameter_table.values(slot, k)), colour(slot, k));
}

// A number outside 1..kMaxKindComponents means no relation (0) and keeps the relation table access
// in range.
int relation(const RelationTable& table, int n, int kind) {
  return n >= 1 && n <= kMaxKindComponents ? table(n, kind) : 0;
}

// A kind's determining parameters: quantity code and the mode letters that mark it determining
// (an empty code where the kind has no such parameter).
struct DeterminerCode {
  std::string_view code, modes;
};
struct DeterminerCodes {
  DeterminerCode intensity, intensity2, ratio2, ratio3, width1, width2;
};
constexpr DeterminerCodes kSextetDeterminers{{"HI1S", "J"}, {}, {"HP2S", "T"}, {"HP3S", "T"}, {"S01S", "JT"}, {"S02S", "J"}};
constexpr DeterminerCodes kDoubletDeterminers{{"HI1D", "TO"}, {"HI2D", "O"}, {"HP2D", "O"}, {}, {"S01D", "TO"}, {"S02D", "O"}};
constexpr DeterminerCodes kSingletDeterminers{{"HI1L", "O"}, {}, {}, {}, {"S01L", "O"}, {}};

// The components component m (a number within the kind) takes its intensity, line ratios and
// widths from (numbers within the kind, 0 none), and the slots of their determining parameters
// (0 where the parameter is not found).
struct Determiners {
  // The refs come straight from component_relations. A negative or zero ref finds no slot, because
  // the slot lookup requires n > 0.
  int intensity_ref = 0, ratio_ref = 0, width_ref = 0;
  int intensity = 0, intensity2 = 0, ratio2 = 0, ratio3 = 0, width1 = 0, width2 = 0;
  // Tied in intensity: the determining intensity exists and stands before the component.
  bool tied(int m) const { return intensity > 0 && intensity_ref < m; }
};

Determiners determiners_of(int kind, int m, const DeterminerCodes& codes) {
  const ComponentRelations& rel = component_relations;
  Determiners d;
  d.intensity_ref = relation(rel.IntensityRef, m, kind);
  d.ratio_ref = relation(rel.RatioRef, m, kind);
  d.width_ref = relation(rel.WidthRef, m, kind);
  auto slot = [](const DeterminerCode& p, int n) {
    return n > 0 && !p.code.empty() ? find_component_parameter(p.code, n, p.modes) : 0;
  };
  d.intensity = slot(codes.intensity, d.intensity_ref);
  d.intensity2 = slot(codes.intensity2, d.intensity_ref);
  d.ratio2 = slot(codes.ratio2, d.ratio_ref);
  d.ratio3 = slot(codes.ratio3, d.ratio_ref);
  d.width1 = slot(codes.width1, d.width_ref);
  d.width2 = slot(codes.width2, d.width_ref);
  return d;
}

// c is used directly as the in-kind number: sextets are numbered first, so their global and
// in-kind numbers coincide.
void sextet_rows(Rows& r, int k, int c) {
  const int h = r.h();
  find_sextet_params(c);
  const ComponentSlots& s = component_slots;
  const ParameterTable& t = parameter_table;
  const Determiners det = determiners_of(kKindSextet, c, kSextetDeterminers);
  const int d2 = det.ratio2, d3 = det.ratio3, dw1 = det.width1, dw2 = det.width2;

  // y starts on the line-1 intensity row, one row below "absolute"; the line-2 and line-3
  // intensities follow it.
  int y = intensity_rows(r, k, kSextetIntensity, s.sextet_intensity_slot, det.intensity, det.tied(c),
                         "  ratio" + bracketed(det.intensity_ref))
              .absolute_row +
          h;
  if (s.sextet_line2_intensity_slot > 0) {
    y += h;
    r.add(y, line_intensity(2, t.values(s.sextet_line2_intensity_slot, k)), fixed_free(s.sextet_line2_intensity_slot, k));
  }
  if (s.sextet_line3_intensity_slot > 0) {
    y += h;
    r.add(y, line_intensity(3, t.values(s.sextet_line3_intensity_slot, k)), fixed_free(s.sextet_line3_intensity_slot, k));
  }
  const bool own_ratios = s.sextet_ratio2_slot > 0 || s.sextet_ratio3_slot > 0;
  const platform::Colour ratio_label = own_ratios ? kTableLabelColour : kDerivedColour;
  y += h;
  r.add(y, "Lines ratio", ratio_label);
  y += h;
  // Without an own line-2 ratio, the determiner's line-3 ratio takes the line-2 row's colour, or
  // the label colour when no line-2 row was written.
  platform::Colour above = ratio_label;
  if (s.sextet_ratio2_slot > 0) {
    above = fixed_free_linked(s.sextet_ratio2_slot, k);
    r.add(y, line_ratio(2, t.values(s.sextet_ratio2_slot, k)), above);
  } else if (d2 > 0) {
    r.add(y, line_ratio(2, t.values(d2, k)), above);
  }
  y += h;
  if (s.sextet_ratio3_slot > 0) r.add(y, line_ratio(3, t.values(s.sextet_ratio3_slot, k)), fixed_free_linked(s.sextet_ratio3_slot, k));
  else if (d3 > 0) r.add(y, line_ratio(3, t.values(d3, k)), above);

  shift_rows(r, k, s.sextet_shift_slot, fixed_free_linked);
  // Resets y to the shift value row, so the optional quadrupole rows and the magnetic splitting
  // follow below it.
  y = 10 * h;
  if (s.sextet_quadrupole_slot > 0) {
    r.add(y + h, "Quadrup. shift", kTableLabelColour);
    // The quadrupole shift is stored halved and shown doubled.
    r.add(y + 2 * h, position_field(2 * t.values(s.sextet_quadrupole_slot, k)), fixed_free_linked(s.sextet_quadrupole_slot, k));
    y += 2 * h;
  }
  r.add(y + h, "Magnetic spl.", kTableLabelColour);
  y += 2 * h;
  if (s.sextet_splitting_slot > 0) {
    const platform::Colour colour = fixed_free_linked(s.sextet_splitting_slot, k);
    const float splitting = t.values(s.sextet_splitting_slot, k);
    r.add(y, position_field(splitting), colour);
    // With a calibrated velocity, the splitting is also shown in tesla, using one of two factors
    // chosen by isotope_fe57, which refresh_determining_lists sets from the DK1S mode letter.
    if (state_flags.velocity_calibrated)
      r.add(y + h, tesla_field(splitting * (state_flags.isotope_fe57 ? 8.427827f : 1.2074f)), colour);
  }

  // Widths start at 16.5h. Two width rows appear when either the sextet or its width determiner
  // has a second width, and links are coloured.
  y = width_rows(r, (33 * h) / 2, k, {s.sextet_width_slot, s.sextet_width2_slot, dw1, dw2},
                 s.sextet_width2_slot > 0 || dw2 > 0, true);
  y = correction_rows(r, y, k);
  const int distribution = distribution_fields.distribution_sextet;
  if (distribution > 0 && c >= distribution)
    distribution_rows(r, y, k, s.sextet_distribution_slot, find_component_parameter("DK1S", c, "I"));
  share_rows(r, c, " - in sextets");
}

void doublet_rows(Rows& r, int k, int c) {
  const int h = r.h();
  const int ns = component_counts.sextets();
  // m is the doublet's in-kind number: the global number minus the sextet count.
  const int m = c - ns;
  find_doublet_params(c);
  const ComponentSlots& s = component_slots;
  const ParameterTable& t = parameter_table;
  const Determiners det = determiners_of(kKindDoublet, m, kDoubletDeterminers);
  const int di2 = det.intensity2, dr = det.ratio2, dw1 = det.width1, dw2 = det.width2;
  const int own = s.doublet_intensity_slot;

  const IntensityHead head = intensity_rows(r, k, kDoubletIntensity, own, det.intensity, det.tied(m), "  ratio");
  const int y0 = head.absolute_row;
  const float line1 = head.line1;
  // The row y0+2h is written by several branches below, so more than one text can be placed at the
  // same position.
  if (di2 > 0 && det.intensity_ref < m && own > 0) r.add(y0 + 2 * h, v7(t.values(own, k) * t.values(di2, k)), kDerivedColour);
  if (s.doublet_line2_intensity_slot > 0)
    r.add(y0 + 2 * h, v7(t.values(s.doublet_line2_intensity_slot, k)), fixed_free(s.doublet_line2_intensity_slot, k));
  if (s.doublet_ratio_slot > 0) {
    const int ratio = s.doublet_ratio_slot;
    r.add(y0 + 2 * h, v7(line1 * t.values(ratio, k)), kDerivedColour);
    r.add(y0 + 3 * h, "  ratio", kTableLabelColour);
    r.add(y0 + 4 * h, line_ratio(2, t.values(ratio, k)), fixed_free(ratio, k));
  } else if (dr > 0) {
    // When the doublet is itself the ratio determiner, its ratio keeps normal label and fixed/free
    // colours; otherwise both are grey.
    const bool own_determiner = m == det.ratio_ref;
    r.add(y0 + 2 * h, v7(line1 * t.values(dr, k)), kDerivedColour);
    r.add(y0 + 3 * h, "  ratio", own_determiner ? kTableLabelColour : kDerivedColour);
    r.add(y0 + 4 * h, line_ratio(2, t.values(dr, k)), own_determiner ? fixed_free(dr, k) : kDerivedColour);
  }

  shift_rows(r, k, s.doublet_position_slot, fixed_free);
  // Positions by line: the second position is shown as it is, at 11h. Otherwise the "Quadrupole
  // spl." label goes at 11h and the doubled value at 12h.
  const bool by_line = state_flags.doublet_positions_by_line_flag;
  if (!by_line) r.add(11 * h, "Quadrupole spl.", kTableLabelColour);
  if (const int second = s.doublet_second_position_slot; second > 0) {
    const float v = t.values(second, k);
    r.add(by_line ? 11 * h : 12 * h, position_field(by_line ? v : 2 * v), fixed_free(second, k));
  }

  // Doublet widths start at 14.5h and show no link colour.
  int y = width_rows(r, (29 * h) / 2, k, {s.doublet_width_slot, s.doublet_line2_width_slot, dw1, dw2},
                     s.doublet_line2_width_slot > 0, false);
  y = correction_rows(r, y, k);
  const int distribution = distribution_fields.distribution_doublet;
  if (distribution > 0 && c >= distribution)
    distribution_rows(r, y, k, find_component_parameter("DS1D", m, "S"), find_component_parameter("DK1D", m, "S"));
  share_rows(r, c, " - in doublets");
}

void singlet_rows(Rows& r, int k, int c) {
  const int h = r.h();
  const int offset = first_global_of_kind(kKindSinglet);
  // m is the singlet's in-kind number: the global number minus all sextets and doublets.
  const int m = c - offset;
  find_singlet_params(c);
  const ComponentSlots& s = component_slots;
  const Determiners det = determiners_of(kKindSinglet, m, kSingletDeterminers);

  intensity_rows(r, k, kSingletIntensity, s.singlet_intensity_slot, det.intensity, det.tied(m), "  ratio");
  shift_rows(r, k, s.singlet_position_slot, fixed_free_linked);
  const int y = width_rows(r, (29 * h) / 2, k, {s.singlet_width_slot, 0, det.width1, 0}, false, true);
  correction_rows(r, y, k);
  share_rows(r, c, " - in singlets");
}

}  // namespace

// Clears the lists for min(total_components, kMaxKindComponents) rows, and always at least row 1,
// before they are refilled.
void refresh_determining_lists() {
  const int ns = component_counts.sextets(), nd = component_counts.doublets();
  const int c = current_component_state.current_component;
  const int total = std::min(total_components, kMaxKindComponents);
  DeterminingList& l = determining_list;
  for (int i = 1; i <= std::max(total, 1); ++i) {
    l.doublet_ratio_determining_list(i) = 0;
    l.sextet_ratio_determining_list(i) = 0;
    for (int kind = 1; kind <= kRelationKinds; ++kind) {
      l.intensity_determining_list(i, kind) = 0;
      l.width_determining_list(i, kind) = 0;
    }
  }
  {
    ModelDescription& d = model_description;
    d.source_param.fill(0);
    const int npar = fit_control.params();
    // Source parameters are looked for only in transmission mode, and only among the last three
    // fitted parameters.
    if (d.transmission_mode != 0) {
      for (int i = std::max(1, npar - 2); i <= npar; ++i) {
        const ParameterName& name = parameter_table.names(i);
        if (name == "SRCS") d.source_param(kSourceArea) = i;
        if (name == "SRCWG") d.source_param(kSourceGaussianWidth) = i;
        if (name == "SRCWL") d.source_param(kSourceLorentzianWidth) = i;
      }
    }
  }
  DeterminingSlots& ds = determining_slots;
  ds.doublet_determining_intensity_slot = 0;
  ds.singlet_determining_intensity_slot = 0;
  ds.sextet_determining_width_slot = 0;
  ds.sextet_determining_width2_slot = 0;
  distribution_fields.distribution_sextet = 0;
  // Counter layout: 0-2 are the intensity determiners of kinds 1-3, 3 the doublet ratios, 4 and 5
  // the sextet line-2 and line-3 ratios, and 6-8 the width determiners of kinds 1-3.
  int counters[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Array1<int, kMaxKindComponents> ratio2, ratio3;
  // The determining intensities and first widths of every kind: each goes to its kind's column of
  // the list (as a global number), and its slot to the kind's cell when it is the current one's.
  struct ListedDeterminer {
    DeterminerCode code;
    bool width;  // a first width, else an intensity
    int kind, offset;
    int* slot;
  };
  const ListedDeterminer listed_determiners[] = {
      {kSextetDeterminers.intensity, false, kKindSextet, 0, &ds.sextet_determining_intensity_slot},
      {kDoubletDeterminers.intensity, false, kKindDoublet, ns, &ds.doublet_determining_intensity_slot},
      {kSingletDeterminers.intensity, false, kKindSinglet, ns + nd, &ds.singlet_determining_intensity_slot},
      {kSextetDeterminers.width1, true, kKindSextet, 0, &ds.sextet_determining_width_slot},
      {kDoubletDeterminers.width1, true, kKindDoublet, ns, &ds.doublet_determining_width_slot},
      {kSingletDeterminers.width1, true, kKindSinglet, ns + nd, &ds.singlet_determining_width_slot},
  };
  const SlotRange range = component_slot_range();
  // Each component parameter is classified once. Names whose columns 5-6 give no positive number
  // are skipped.
  for (int i = range.first; i <= range.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    const std::string_view code = quantity_code(name);
    const int n = name_number(name);
    const char mode = mode_letter(name);
    if (n < 1) continue;
    // The first entry whose code matches and whose modes contain this mode letter decides the
    // parameter.
    const auto listed = std::find_if(std::begin(listed_determiners), std::end(listed_determiners),
                                     [&](const ListedDeterminer& x) {
                                       return code == x.code.code && x.code.modes.find(mode) != std::string_view::npos;
                                     });
    if (listed != std::end(listed_determiners)) {
      // Converts to a global number; for example, with 3 sextets, doublet 2 becomes 5.
      const int global = listed->offset + n;
      int& counter = counters[(listed->width ? 6 : 0) + listed->kind - 1];
      if (listed->width) append(l.width_determining_list, listed->kind, global, counter);
      else append(l.intensity_determining_list, listed->kind, global, counter);
      // The slot is recorded only for the determiner whose global number is the current component.
      if (global == c) *listed->slot = i;
    } else if (code == "HP2D" && mode == 'O') {
      append(l.doublet_ratio_determining_list, ns + n, counters[3]);
    } else if (code == "HP2S" && mode == 'T') {
      append(ratio2, n, counters[4]);
    } else if (code == "HP3S" && mode == 'T') {
      append(ratio3, n, counters[5]);
    } else if (code == "S02S" && mode == 'J') {
      // n is compared with c directly, which holds for sextets because their in-kind and global
      // numbers are the same.
      if (n == c) ds.sextet_determining_width2_slot = i;
    } else if (code == "DK1S" && (mode == 'F' || mode == 'C')) {
      // Mode F sets the isotope flag and mode C clears it; either way the distribution starts at
      // sextet n.
      state_flags.isotope_fe57 = mode == 'F';
      distribution_fields.distribution_sextet = n;
    } else if (code == "DK1D" && mode == 'Q') {
      distribution_fields.distribution_doublet = ns + n;
    }
  }
  // Merges the two sextet ratio lists row by row: when only one list has a value, that value is
  // used; when both do, the smaller is used. For example, 2 and 4 give 2.
  const int longer = std::max(counters[4], counters[5]) - 1;
  for (int j = 1; j <= longer; ++j) {
    const int a = ratio2(j), b = ratio3(j);
    if (b == 0 && a >= 1) l.sextet_ratio_determining_list(j) = a;
    else if (a == 0 && b > 0) l.sextet_ratio_determining_list(j) = b;
    else if (a > 0 && b > 0) l.sextet_ratio_determining_list(j) = std::min(a, b);
  }
}

ParameterTableLayout parameter_table_layout(int k, int frame_top, int frame_bottom,
                                            int table_width) {
  refresh_determining_lists();
  ParameterTableLayout layout;
  // The font height comes from the frame: top 100 and bottom 800 give (2400-200)/140 = 15 after
  // integer division.
  const int h = (3 * frame_bottom - 2 * frame_top) / 140;
  layout.font_height = h;
  layout.font_width = table_width / 13;
  const int c = current_component_state.current_component;
  const int ns = component_counts.sextets(), nd = component_counts.doublets();
  // The thresholds apply in turn. With 2 sextets and 3 doublets, c=0 gives no kind, c=4 a doublet
  // and c=6 a singlet.
  int kind = kKindNone;
  if (c > 0) kind = kKindSextet;
  if (c > ns) kind = kKindDoublet;
  if (c > ns + nd) kind = kKindSinglet;
  current_component_state.current_kind = kind;
  // Link mode holds when the kind's first component is determining (negative relation) and every
  // other component refers to 1. The flags are left unchanged for a kind with only one component.
  if (kind > 0 && component_counts.component_counts(kind) > 1) {
    const int count = std::min(component_counts.component_counts(kind), kMaxKindComponents);
    auto link_mode = [&](const RelationTable& t) {
      if (t(1, kind) >= 0) return false;
      for (int i = 2; i <= count; ++i)
        if (t(i, kind) != 1) return false;
      return true;
    };
    component_flags.width_link_mode = link_mode(component_relations.WidthRef);
    component_flags.ratio_link_mode = link_mode(component_relations.RatioRef);
  }
  Rows rows(frame_top, h);
  if (kind == kKindNone) {
    background_rows(rows, k);
  } else if (kind == kKindSextet) {
    sextet_rows(rows, k, c);
  } else if (kind == kKindDoublet) {
    doublet_rows(rows, k, c);
  } else {
    singlet_rows(rows, k, c);
  }
  layout.rows = rows.take();
  return layout;
}

// Label characters are copied up to the first NUL, with underscores at indices 4 and 5 turned into
// blanks. A relation of -1 means determining and a positive relation names the component depended
// on. For example, intensity ref 2 and width ref -1 give ", determining for width, dependent
// intensity (2)".
std::string component_title_line() {
  const int c = current_component_state.current_component;
  const int kind = kind_of_component(c);
  if (kind < 1 || c > kMaxKindComponents) return {};
  const int n = c - first_global_of_kind(kind);
  const ComponentLabel& label = component_labels(c);
  std::string text;
  for (std::size_t i = 0; i < label.size() && label[i] != '\0'; ++i)
    text += (i == 4 || i == 5) && label[i] == '_' ? ' ' : label[i];
  if (model_description.transmission_mode != 0) text += ", transmission";
  const ComponentRelations& r = component_relations;
  const bool di = r.IntensityRef(n, kind) == -1;
  const bool dw = r.WidthRef(n, kind) == -1;
  // Ratio relations are read from kind column 1 for sextets and column 2 for doublets.
  const bool drs = kind == kKindSextet && r.RatioRef(n, 1) == -1;
  const bool drd = kind == kKindDoublet && r.RatioRef(n, 2) == -1;
  if (di || dw || drs || drd) {
    text += ", determining for";
    if (di) text += " intensity";
    if (di && dw) text += ",";
    if (dw) text += " width";
    if ((di || dw) && (drd || drs)) text += ",";
    if (drd) text += " ratio";
    if (drs) text += " ratios";
  }
  const int ti = std::max(r.IntensityRef(n, kind), 0);
  const int tw = std::max(r.WidthRef(n, kind), 0);
  const int trs = kind == kKindSextet ? std::max(r.RatioRef(n, 1), 0) : 0;
  const int trd = kind == kKindDoublet ? std::max(r.RatioRef(n, 2), 0) : 0;
  if (ti > 0 && !di) text += ", dependent intensity" + bracketed(ti);
  // With both dependencies, the width joins the intensity: ", dependent intensity (1), width (1)".
  if (ti > 0 && tw > 0 && !di && !dw) text += ",";
  if (tw > 0 && !dw) {
    if (ti == 0 || di) text += ", dependent";
    text += " width" + bracketed(tw);
  }
  if (trd > 0 && !drd) text += ", dependent ratio" + bracketed(trd);
  if (trs > 0 && !drs) text += ", dependent ratios" + bracketed(trs);
  const int s = distribution_fields.distribution_sextet;
  const int d = distribution_fields.distribution_doublet;
  const int ns = component_counts.sextets(), nd = component_counts.doublets();
  // "; distribution" is added when the component lies in its kind's range at or after that kind's
  // first distribution component.
  if ((s > 0 && s <= c && c <= ns) || (d > 0 && d <= c && c > ns && c <= ns + nd))
    text += "; distribution";
  return text;
}

}  // namespace pelmar
