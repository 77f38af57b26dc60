// The experimental-data file (".exp"): the system's own text form of one measured spectrum.
// Header (" N title"), the marker record " 1", one record per point (" i x y [w]"), and the end
// record " 0"; the operation that made the file may add a second end record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/record_file.h"
#include "common/series_files.h"

namespace pelmar {

// The writers put records 1 to N+3 on an open unit and leave it open; x, y, w hold N values.
// Counts: x and y as integers truncated toward zero.
void write_exp_counts(RecordFile& unit, const TitleText& title, int n, const float* x,
                      const float* y);
// The same with counts of double precision (sums of spectra beyond 2^24 stay exact).
void write_exp_counts(RecordFile& unit, const TitleText& title, int n, const float* x,
                      const double* y);
// x by the velocity rule, y with 7 decimals.
void write_exp_xy(RecordFile& unit, const TitleText& title, int n, const float* x, const float* y);
// x by the velocity rule, y by the count rule, w as the integer part of w + 0.5.
void write_exp_weighted(RecordFile& unit, const TitleText& title, int n, const float* x,
                        const float* y, const float* w);

// Whether write_exp_weighted writes every x and y as a number (none of them as asterisks).
bool exp_weighted_fits(int n, const float* x, const float* y);
// The first point (1..n) whose x or y write_exp_weighted would write as asterisks; 0 when none.
int first_unfit_exp_point(int n, const float* x, const float* y);

// The second end record: " 0", or " 0 " and the measuring time with three decimals.
std::string exp_second_end_record(double measuring_time);

// Decimals of x and of y in the nine-character fields of the writers.
int exp_x_decimals(double x);
int exp_y_decimals(double y);

// What reading an EXP file found besides its points: the result (1 when read, 0 when the file
// cannot be opened, its first record cannot be read, or its point count lies outside
// 0..capacity) and, when read, whether the points lie on the velocity scale (the first x is below
// 0; else channels).
struct ExpFileRead {
  int result = 0;
  bool velocity_calibrated = false;
};

// Reads an EXP file in free or fixed form into x and y (room for `capacity` points, stored by
// point number from index 0 = point 1).  Shows no message and sets no shared record.  stored,
// when given, receives the number of distinct points 1..point_count the file holds: fewer than
// point_count when it is cut short or a point record is not made of numbers (such points keep
// what x and y held).
ExpFileRead read_exp(const std::string& path, TitleText& title, int& point_count, float* x, float* y,
                     int capacity, int* stored = nullptr);
// The same from an open file (closed at the end).
ExpFileRead read_exp_records(RecordFile& file, TitleText& title, int& point_count, float* x, float* y,
                             int capacity, int* stored = nullptr);
// read_exp for the commands that show the spectrum read: the result, and when read the scale
// goes into state_flags.velocity_calibrated.
int read_exp_file(const std::string& path, TitleText& title, int& point_count, float* x, float* y,
                  int capacity, int* stored = nullptr);

// The weights of the point records of an EXP file (the fourth item of " i x y w") for points
// 1..n, as the file holds them; a point without one, or a file that cannot be read, gets 1, as the
// spectrum reader gives it.  A data file written again takes its weights from here: those of the
// spectrum in memory are the run's (divided by the counts at the start of a run).
std::vector<float> read_exp_weights(const std::string& path, int n);

// The values of point i from a point record "i x [y]", for both readers of EXP files: a record
// with a y holds x and y (a y of 0 is a channel without counts); a record of the point number
// and one number belongs to a channel spectrum: x = i and y = that number.
struct ExpPointValues {
  double x = 0.0;
  double y = 0.0;
};
ExpPointValues exp_point_values(int i, double x, double y, bool has_y);

// Whether a header record is in free form (else fixed form).
bool exp_header_is_free_form(std::string_view header);

// The header record with its title replaced: the point count as the record holds it (the readers'
// split of free and fixed form), then the title.
std::string exp_header_with_title(std::string_view header, std::string_view title);

}  // namespace pelmar
