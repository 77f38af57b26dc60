// The print job of the Print command and the page layout it uses: the margins turned into device
// pixels, the proportions of the screen graph kept on the page, and the groups (spectrum, P(B),
// P(QS), results overview) placed two to a portrait page or one to a page.
#pragma once

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/printer.h"

namespace pelmar {

// What the print job is asked for.
struct PrintOrder {
  int k = 1;   // the spectrum printed
  bool spectrum = true;
  bool field_distribution = true;
  bool qs_distribution = true;
  bool overview = true;
  bool new_page_portrait = false;
  platform::PageValues page;
  // The size of the main window's graph that the printed groups keep the proportions of.
  int client_width = 1024;
  int status_line_top = 700;
};

// The page of a job in device pixels and the scale of screen pixels onto it.
struct PageLayout {
  bool landscape = false;   // the page height limits the graph: it is narrowed and centred
  double scale = 1.0;       // device pixels per screen pixel
  int area_left = 0, area_right = 0, page_top = 0, page_bottom = 0;
};

// The layout of a job on a device of the given pixels per inch and page size in pixels, paper
// size and margins of `order`.
PageLayout page_layout(const PrintOrder& order, int ppi_x, int ppi_y, int page_width, int page_height,
                       int paper_width, int paper_height);

// The same layout from the paper and margins alone (the page as large as the paper), as the page
// setup decides the layout before a printer is known.
bool page_is_landscape_layout(const PrintOrder& order);

// Sets the group rows of print_layout from its top row T and the screen frame.
void lay_out_group(int top, double scale);

// The Print job: the print dialog, then the groups asked for, each on its page or below the
// previous one.  1 when printed or aborted by the user, 0 when the dialog was cancelled, and 0
// with the message "Device error" when the printer or the output file failed.  landscape_layout
// receives the layout of the job.
int print_job(const PrintOrder& order, bool& landscape_layout);

// The preview in the sample page of the page setup: the frame of the screen graph (from its top
// to the axis row) and the measured points of spectrum order.k, in the proportions the print job
// gives them inside r, the rectangle the margins leave on the sample page.  landscape_layout
// receives whether the page height limits the graph (it is then narrowed and centred).
void draw_page_preview(platform::Canvas& canvas, const platform::Rect& r, const PrintOrder& order,
                       bool& landscape_layout);

// The Page Setup command: 1 after OK (the paper and margins taken, landscape_layout decided from
// them), 0 after Cancel.  The dialog's sample page shows the preview.
int page_setup(PrintOrder& order, bool& landscape_layout);

}  // namespace pelmar
