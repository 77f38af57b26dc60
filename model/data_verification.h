// The verification of a series member's experimental-data file before a compilation: the declared
// point count and the transform length it gives, the point numbers, the spacing of the points and
// the position of the first point, with the measurement name for the listing.
#pragma once

#include <string_view>

#include "common/text_field.h"

namespace pelmar {

inline constexpr int kMaxTransformLength = 131072;

struct DataVerification {
  bool point_count_differs = false;   // a later member of a series declares another N
  bool has_first_record = false;
  int point_count = 0;                // N as declared (0 when not read)
  float first_x = 0.0f;               // x of the first point that took part in the tests
  bool points_read = false;           // the point records were read (spectrum_middle is set)
  float spectrum_middle = 0.0f;
  BlankText<64> title;                // the measurement name of the first record
};

// Reads the data file open on data_unit and writes " EXPERIMENTAL DATA VERIFICATION:", the
// measurement name and diagnostics 1-6, 14 and 15 with their count lines to the listing on
// |listing_unit| (counted in scanner.diag_count).  q and alpha are the accuracy settings.
// In a series (member_count > 1) member 1 stores its N in reference_point_count; a later member
// that declares another N stops at once with point_count_differs set.  A file that is not open is
// reported as a file without its first record (diagnostic 6, with the detail text
// missing_detail).  A point record that is not made of numbers counts as a bad point number.
DataVerification verify_experimental_data(int data_unit, int listing_unit, int q, int alpha,
                                          int member, int member_count, int& reference_point_count,
                                          std::string_view missing_detail);

// Whether a transform length is even, at most kMaxTransformLength and admissible for the
// Fourier transform.
bool transform_length_ok(long long length);

}  // namespace pelmar
