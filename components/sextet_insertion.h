// Adding a sextet to the model, as one transaction.  The sextets keep one order: those without a
// hyperfine-field distribution first, those with one after them; within either group a sextet
// tied to a determining sextet stands behind it and the run of sextets already tied to it.  The
// choice of the determining sextet, the limits and the place are settled before anything
// changes; then the renumbering, the determining mode letters, the relation tables, the new
// parameters of every spectrum and the hand-off to the three placement clicks are written in one
// go.  A cancelled choice, a missing candidate or a refusal changes nothing.
#pragma once

#include "components/accepted_field.h"
#include "components/component_insertion.h"
#include "results/physical_quantities.h"   // the tesla per mm/s of each isotope

namespace pelmar {

// The parameters a tie of sextets concerns.
inline constexpr TieCodes kSextetTieCodes{'S', "HI1S", 'J', "HP2S", "HP3S", 'S', 'T'};
// The names of a sextet's widths (one for all lines, or two) and of its distribution parameters.
inline constexpr WidthNames kSextetWidthNames{"S01S", "S02S", 'I', 'S', 'I'};
inline constexpr DistributionNames kSextetDistributionNames{"DS1S", "DK1S", 'I'};

// Tesla per mm/s of the magnetic splitting, by isotope.
float tesla_factor(bool fe57);

// The choices and fields of the Add sextet dialog as OK accepted them (all values in mm/s, or
// channels for an uncalibrated spectrum; the quadrupole shift is the full shift as typed).
struct SextetRequest {
  bool by_ratio = false;          // intensity given by ratio to a determining sextet (HR1S)
  bool ratio_same = false;        // the line ratios of the determining sextet (no HP2S, HP3S)
  bool width_same = false;        // the widths of the determining sextet (no S01S, S02S)
  bool split_widths = false;      // lines 2 to 5 have their own width (S02S)
  bool quadrupole = false;        // a quadrupole shift parameter
  bool distribution = false;      // a hyperfine-field distribution (DS1S, DK1S)
  bool fe57 = true;               // the splitting's mode letter F, else C (119Sn)
  AcceptedField intensity;        // absolute, or the ratio to the determining sextet
  AcceptedField ratio2;           // line 2 : line 1
  AcceptedField ratio3;           // line 3 : line 1
  AcceptedField width;            // all lines, or lines 1 and 6
  AcceptedField width2;           // lines 2 to 5
  AcceptedField shift;
  AcceptedField splitting;
  AcceptedField quadrupole_shift;
  AcceptedField distribution_width;
  AcceptedField shift_coefficient;
  AcceptedField splitting_coefficient;
};

// The first sextet with a hyperfine-field distribution (the sextets behind it have one too), 0
// when the model has none.
int first_distribution_sextet();

// The sextet (number within the kind = global number) has a parameter with the quantity code.
bool sextet_has(const char* code, int sextet);

// Whether sextet 1 determines the widths (ratios) of every other sextet: at least two sextets,
// sextet 1 with entry -1 and every other with entry 1.
bool sextet_width_link_mode();
bool sextet_ratio_link_mode();

// The relation letter of a request on the current model (' ' when nothing is tied by a choice:
// an independent sextet, or one that takes its ratios or widths from sextet 1 in a link mode).
char sextet_relation_letter(const SextetRequest& request);

// The number of new parameter slots the request needs on the current model.
int sextet_parameter_count(const SextetRequest& request);

// Adds the sextet for spectrum k (the current spectrum; every spectrum of the series gets its
// values).  Returns 1 when it was inserted, 0 when nothing changed (the choice was cancelled, no
// sextet could be determining, or a limit refused it, after its message).
int add_sextet(const SextetRequest& request, int k, const DeterminingChooser& choose);

}  // namespace pelmar
