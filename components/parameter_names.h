// The parts of a component parameter's 8-character name and the numbering of components.
//
// A component parameter's name is: quantity code (columns 1-4, for instance "HI1L": quantity
// letter H, second letter I, line digit 1, kind letter L), the component's number within its kind
// (columns 5-6, two digits with a leading zero), the mode letter (column 7) and a blank.  A
// component that others of its kind follow in a relation carries the determining form of its
// mode letter in that relation's parameter: N becomes O, S becomes T, I becomes J.
//
// Components are numbered globally, sextets first, then doublets, then singlets; kinds are 1
// sextet (letter S), 2 doublet (D), 3 singlet (L).
#pragma once

#include <string_view>

#include "common/parameter_table.h"
#include "model/component_lookup.h"

namespace pelmar {

std::string_view quantity_code(const ParameterName& name);   // columns 1-4
char kind_letter(const ParameterName& name);                  // column 4
char mode_letter(const ParameterName& name);                  // column 7
// Columns 5-6 read as an integer field of two (blanks count as 0); -1 when they are no number.
int name_number(const ParameterName& name);

// Columns 5-6 := n as two digits with a leading zero (1 <= n <= 99).
void set_name_number(ParameterName& name, int n);
// Column 7 := the mode letter, column 8 := blank.
void set_mode_letter(ParameterName& name, char mode);
// code (4 characters) + two-digit number + mode letter + blank.
ParameterName component_name(std::string_view code, int number, char mode);

// N -> O, S -> T, I -> J; any other letter unchanged.
char determining_mode(char mode);
// O -> N, T -> S, J -> I; any other letter unchanged.
char plain_mode(char mode);

// Kind numbers and letters: 1 'S', 2 'D', 3 'L'; 0 / ' ' for anything else.
char kind_letter_of(int kind);
int kind_of_letter(char letter);

// Global numbers from the component counts of the model.
int first_global_of_kind(int kind);        // global number of component 0 of the kind
int global_component(int kind, int n);     // component n of the kind
int kind_of_component(int global);         // 1, 2, 3; -1 for 0 or less (the background)

// (component_slot_range and trailing_slot_count: model/component_lookup.h.)


// The first component parameter whose quantity code is `code` and whose number is `number`, with
// a mode letter among `modes` (empty: any); 0 when none.
int find_component_parameter(std::string_view code, int number, std::string_view modes = {});
// The same whatever the number.
int first_component_parameter(std::string_view code, std::string_view modes = {});

}  // namespace pelmar
