// The printer: page setup and print jobs through the platform's dialogs.  A job is a sequence of
// pages drawn on one surface in device pixels; the platform shows its abort box while it runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas.h"

namespace pelmar::platform {

// Paper and margins in hundredths of a millimetre (left, top, right, bottom).
struct PageValues {
  int paper_width = 21010;
  int paper_height = 29690;
  std::array<int, 4> min_margins{750, 750, 750, 750};
  std::array<int, 4> margins{1000, 1000, 1000, 1000};
};

// A running print job.  The surface covers the whole paper.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  virtual Canvas& canvas() = 0;
  virtual int pixels_per_inch_x() const = 0;
  virtual int pixels_per_inch_y() const = 0;
  // The page in device pixels, and the paper in hundredths of a millimetre.
  virtual int page_width() const = 0;
  virtual int page_height() const = 0;
  virtual int paper_width() const = 0;
  virtual int paper_height() const = 0;
  // Ends the page in use and starts the next one; false when the device failed.
  virtual bool next_page() = 0;
  // Handles the messages waiting (the abort box among them); false once the user aborted.
  virtual bool continuing() = 0;
};

enum PrintResult {
  kPrintCancelled = 0,     // the print dialog was cancelled or failed (error: its code)
  kPrinted = 1,
  kPrintAborted = 2,       // the user aborted: the document was discarded
  kPrintDeviceError = -1,  // the printer or the output file could not be started or written
};

struct PrintRequest {
  std::string document_name;   // also names the file proposed when the job goes to a file
  std::string output_folder;   // the folder of that file: the task's (empty: the last file's)
  std::string abort_text;      // the line of the abort box
};

struct PrintOutcome {
  int result = kPrintCancelled;
  std::uint32_t error = 0;
};

// body draws the pages; it returns false when the job is to be aborted.
using PrintBody = std::function<bool(PrintJob& job)>;

PrintOutcome run_print_job(const PrintRequest& request, const PrintBody& body);
// Draws the preview inside the sample page of the page setup: on the page's surface, in the
// rectangle the margins leave (right and bottom exclusive).
using PagePreview = std::function<void(Canvas& canvas, const Rect& inside_margins)>;

// The page setup dialog on the values, its sample page showing the preview; false (values
// unchanged) after Cancel.
bool run_page_setup(PageValues& values, const PagePreview& preview);

}  // namespace pelmar::platform
