// Checks of a model of sextets given by its parameter names: the relation tables as the
// compilation derives them, and what is wrong with the order the model relies on.
#pragma once

#include <sstream>
#include <string>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "component_fixture.h"
#include "components/parameter_names.h"
#include "model/model_columns.h"

namespace pelmar::testing_support {

// The relation tables as the compilation derives them from the names: a sextet whose intensity
// is HR1S (that has no HP2S, no S01S) takes that relation from the nearest sextet before it with
// HI1S..J (HP2S..T, S01S..J or T).
inline void sextet_relations_from_names() {
  const int ns = component_counts.sextets();
  for (int n = 1; n <= ns + 1; ++n) {
    component_relations.IntensityRef(n, 1) = 0;
    component_relations.RatioRef(n, 1) = 0;
    component_relations.WidthRef(n, 1) = 0;
  }
  for (int n = 1; n <= ns; ++n) {
    auto derive = [&](int& ref, bool tied, const char* det_code, const char* det_modes) {
      ref = count_named(det_code, n, det_modes) > 0 ? -1 : 0;
      for (int m = n - 1; m >= 1 && tied; --m)
        if (count_named(det_code, m, det_modes) > 0) {
          ref = m;
          break;
        }
    };
    derive(component_relations.IntensityRef(n, 1), count_named("HR1S", n, "") > 0, "HI1S", "J");
    derive(component_relations.RatioRef(n, 1), count_named("HP2S", n, "") == 0, "HP2S", "T");
    derive(component_relations.WidthRef(n, 1), count_named("S01S", n, "") == 0, "S01S", "JT");
  }
}

// What is wrong with the sextets of the parameter list ("" when nothing): blank names, numbers
// outside 1..ns, a sextet without exactly one intensity, shift and splitting, a tied relation not
// directly behind its determining sextet and the run tied to it, a determining parameter that no
// sextet follows, distribution sextets before others, and global parameters not last.
inline std::string sextet_order_faults() {
  std::ostringstream out;
  const int ns = component_counts.sextets();
  for (int i = 1; i <= fit_control.param_count; ++i) {
    const ParameterName& p = parameter_table.names(i);
    if (p.trimmed().empty()) out << "blank name at " << i << "; ";
    if (kind_letter(p) == 'S' && (name_number(p) < 1 || name_number(p) > ns)) out << "number outside at " << i << "; ";
  }
  bool distribution_seen = false;
  for (int n = 1; n <= ns; ++n) {
    if (count_named("HI1S", n, "") + count_named("HR1S", n, "") != 1) out << "sextet " << n << " intensity; ";
    if (count_named("P01S", n, "I") != 1 || count_named("P01S", n, "FC") != 1) out << "sextet " << n << " positions; ";
    const bool distribution = count_named("DS1S", n, "") > 0;
    if (distribution_seen && !distribution) out << "sextet " << n << " without distribution behind one with; ";
    distribution_seen = distribution_seen || distribution;
    struct Relation {
      const char* name;
      bool (*tied)(int);
      const char *det_code, *det_modes;
    };
    const Relation relations[] = {
        {"intensity", [](int m) { return count_named("HR1S", m, "") > 0; }, "HI1S", "J"},
        {"ratio", [](int m) { return count_named("HP2S", m, "") == 0; }, "HP2S", "T"},
        {"width", [](int m) { return count_named("S01S", m, "") == 0; }, "S01S", "JT"},
    };
    for (const Relation& r : relations) {
      if (r.tied(n)) {
        bool found = false;
        for (int m = n - 1; m >= 1 && !found; --m) {
          if (count_named(r.det_code, m, r.det_modes) > 0) found = true;
          else if (!r.tied(m)) break;
        }
        if (!found) out << "sextet " << n << " tied " << r.name << " out of place; ";
      }
      if (count_named(r.det_code, n, r.det_modes) > 0 && (n == ns || !r.tied(n + 1)))
        out << "sextet " << n << " determines no " << r.name << "; ";
    }
  }
  bool global_seen = false;
  for (int i = background_model.background_param_count + 1; i <= fit_control.param_count; ++i) {
    const std::string name(parameter_table.names(i).trimmed());
    const bool global = name.rfind("SCORR", 0) == 0 || name.rfind("SRC", 0) == 0;
    if (global_seen && !global) out << "component parameter behind the global ones at " << i << "; ";
    global_seen = global_seen || global;
  }
  return out.str();
}

}  // namespace pelmar::testing_support
