// Repair of jumped-out points: single points near the two ends of a spectrum that jumped away
// from their neighbours by more than three standard deviations are replaced, after a backup of
// the data file (the main window later asks whether to keep the change).
#pragma once

#include <string>

namespace pelmar {

// The backup of member k's data file: the data folder, the task name and ".bkd".
std::string data_backup_path(int k);

// The backup copied back over member k's data file (through a new file that replaces it; a file
// another program holds is waited for): 1 when in place, 0 when it could not be, -1 when the user
// gave up the wait or another program changed the data file since the repair (the window says so
// and reads the task again).  Nothing is written unless it is 1.
int put_back_data_backup(int k);

// The question whether to keep a repair of member k: "Continue?" and the backup file's name.
std::string repair_backup_question(int k);

// In experiment-only mode the counts c(1..n) of the raw spectrum (c[0] is point 1), in place;
// true when a point was replaced.
bool repair_raw_counts(float* c, int n);

// In model mode the measured values y and weights w of points 1..n, in place: `level` is the mean
// background level M, `edge_weight` the mean weight E of points 3..7 and n-6..n-2, and `line`
// the model's relative value per point (1 on the flat baseline) that bounds the end regions.  A
// point of a relative spectrum (M up to 10) beyond 3/√E from 1, or of a spectrum of counts
// beyond 3√M from M, becomes M with the weight w·y/M.  True when a point was replaced.
bool repair_model_points(float* y, float* w, const double* line, int n, double level,
                         double edge_weight);

// Repairs series member k: the raw spectrum in experiment-only mode (whole counts on the channel
// scale only), spectrum k with its model values in model mode, and rewrites the data file after
// copying it to the backup.  Returns 1 when points were repaired and the file rewritten; 0 after
// a message ("No points are jumped out." when none was found; the backup is then removed).
int repair_jumped_out_points(int k);

// The user's decision on a repair that waits for it (data_backup_pending): "Continue?" keeps the
// repaired file; No copies the backup back over the data file and shows (experiment-only mode:
// reads it again into the raw spectrum) or recomputes (model mode: posts Zero) the spectrum as it
// was.  Returns 1 when the repair was kept (also when the user gave up the wait for the data file:
// the repaired file and its backup stay), 0 when undone, -1 when nothing was pending.
int keep_or_undo_repair(int k);

}  // namespace pelmar
