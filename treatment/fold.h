// Folding of a mirror-symmetric spectrometer sweep: the N channels recorded over both halves of
// the velocity wave are added pairwise about the folding point into N div 2 points.  The folding
// point is the one stored for the spectrometer letter or is searched for by least squares around
// it; a found point replaces the stored one.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace pelmar {

// The padded count array of the fold: positions 1..1050, channel c at position c + 10, channel 3's
// count before channel 1 and channel N-2's count after channel N (for the search as far as its
// mirror images reach).
inline constexpr int kFoldPositions = 1050;
inline constexpr int kFoldPadding = 10;
inline constexpr int kMaxFoldSteps = 10000;

// The settings file keeps each folding point with three decimals and the step of the search with
// four (as the folding dialog shows them), in eight characters.  Whether a value fits there, so
// that what is kept reads back as it was: a folding point is a channel position above 0 and is
// kept above 0 as well (0.001 .. 9999.999); a step lies within -99.9999 .. 999.9999.
bool fold_point_kept(double point);
bool fold_step_kept(double step);

struct FoldRequest {
  double stored_point = 512.5;   // folding point in channels (channel numbers from 1)
  bool search = false;           // search for the folding point around the stored one
  double step = 0.04;            // step length of the search in channels
  int step_count = 1000;         // number of steps of the search
};

// Results of fold_counts.
inline constexpr int kFoldDone = 1;
inline constexpr int kFoldOutOfRange = -1;   // a position outside the padded array would be read
inline constexpr int kFoldTooFewChannels = -2;

// Folds counts(1..N) (index 0 = channel 1): folded gets the N div 2 folded sums, point the folding
// point used (the found one after a search).  Refused before any work, with folded and point
// unchanged: more channels than the array holds, a fold that would read outside positions
// 1..1050 or whose mirror half holds no channel of the sweep (a point past it), a search whose stored or trial points lie outside the sweep or whose mirror images
// fall before position 1.
int fold_counts(std::span<const float> counts, const FoldRequest& request,
                std::vector<double>& folded, double& point);

// Whether folding n channels as asked stays within what the fold can read (before the search:
// the stored point and the trial range); kFoldDone or the status fold_counts would refuse with.
int check_fold_range(int n, const FoldRequest& request);

// The message for a refused fold of n channels about the folding point.
std::string fold_refusal_text(int status, int n, double point);

// Folds raw_spectrum with the fold settings of the current spectrometer letter and rewrites the
// data file of series member k with the folded spectrum and member k's title.  With repaint the
// treated spectrum is shown.  After a search the found point is stored for the letter and shown.
// 1 when written; 0 after a message when the fold was refused or the file could not be written
// (then the spectrum, the stored point and the file are as they were).
int fold_spectrum(int k, bool repaint);

}  // namespace pelmar
