// Stepping through the components of the current spectrum's model: Show (107) starts browsing at
// component 1, Previous (108) and Next (109) move with wrap-around (in component mode the
// background, component 0, is part of the cycle; in a distribution view only the distribution
// components are), Select (110) marks or unmarks the current component and has the model of the
// marked components built (119).  Also the isotope (130, 131) and the spreadsheet's decimal
// separator (135, 136) of the Customize menu.
#pragma once

namespace pelmar {

void show_components();
// step -1 Previous, +1 Next.
void step_component(int step);
void select_component();
// Distr. (205): spectrum, then the P(B) view (with a field distribution), then the P(QS) view
// (with a quadrupole-splitting distribution), then the spectrum again.
void distribution_button();
// Back from a distribution view to the spectrum, with the component shown before it, as Distr.
// returns there (its text names the view it leads to again).
void leave_distribution_view();

// Installs the handlers of 107, 108, 109, 110, 205, 130, 131, 135 and 136.
void install_navigation_commands();

}  // namespace pelmar
