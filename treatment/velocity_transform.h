// Transformation of a spectrum measured on the channel scale, and of its model, to the velocity
// scale (mm/s) with the calibration file of the settings: a new task named after the old one
// with "v" appended.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pelmar {

// One row of the conversion table: an 8-character name pattern ("/" matches any character), the
// factor (c: the calibration constant, r: its inverse, none: 1) and whether the spectrum middle
// is subtracted first.
struct VelocityConversionRow {
  std::string_view pattern;
  char factor;   // 'c', 'r' or 0
  bool offset_m;
};

inline constexpr int kVelocityConversionRows = 19;

// Tried in this order; when several rows match a name, the last one decides.
inline constexpr std::array<VelocityConversionRow, kVelocityConversionRows>
    kVelocityConversionTable = {{
        {"P/1S//Q/", 'c', false},   // quadrupole shift of a sextet
        {"P/1D//Q/", 'c', false},   // half quadrupole splitting of a doublet
        {"P/1S//F/", 'c', false},   // magnetic splitting, 57Fe line pattern
        {"P/1S//C/", 'c', false},   // magnetic splitting, 119Sn line pattern
        {"P/1S//I ", 'c', true},    // isomer shift of a sextet
        {"P/1S//J ", 'c', true},    // the same, determining sextet
        {"P/1D//S ", 'c', true},    // isomer shift of a doublet
        {"P/1D//T ", 'c', true},    // the same, determining doublet
        // The line positions of a doublet with independent lines are positions on the axis,
        // so they move with it.
        {"P//D//N ", 'c', true},
        {"P//D//O ", 'c', true},
        {"P//L//N ", 'c', true},    // position of a singlet
        {"P//L//O ", 'c', true},    // the same, determining singlet
        {"S//S////", 'c', false},   // sextet widths
        {"S//D////", 'c', false},   // doublet widths
        {"S/1L////", 'c', false},   // singlet width
        {"/S//////", 'c', false},   // distribution widths
        {"/T//////", 'c', false},
        {"SRCW////", 'c', false},   // source widths
        {"SCOR////", 'r', false},   // width correction SCORR
    }};

// The path with the text from the last "." of its file name on replaced by `ending`
// ("v.exp"); a file name without "." gets `ending` appended.
std::string path_with_ending(std::string_view path, std::string_view ending);

// Transforms series member k.  In experiment-only mode the data file alone, in model mode also
// its parameter file; asks before it replaces an existing file.  Returns 1 when the new data file
// (and parameter file) were written: the task name, the data and parameter paths (the latter in
// experiment-only mode too) and the title of member k then end in "v", the parameter table holds the converted model, and the settings'
// calibration file is cleared.  Returns 0 after a message, with nothing written and the state as
// it was; the caller then shows "Transformation will not be done!".  On success *constant, when
// given, receives the calibration constant (mm/s per channel) the points were scaled by.
int transform_to_velocity(int k, float* constant = nullptr);

// The caller's message after a result of 0 (caption "Error", information icon).
inline constexpr const char* kTransformationNotDone = "Transformation will not be done!";

}  // namespace pelmar
