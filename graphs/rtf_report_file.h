// The RTF report file: the report text of the results of one spectrum, then on a new page the
// spectrum picture as a metafile in hexadecimal whose one drawing is the uncompressed 16-colour
// bitmap.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graphs/picture_colours.h"

namespace pelmar {

// The records after the report text: the picture group (its head, the metafile header and
// records, the bitmap header, palette and pixels, 39 bytes a record, the closing records) and
// the record that closes the paragraph and the document.
std::vector<std::string> rtf_picture_records(const PackedPicture& packed);

// The command: asks for the file, draws spectrum k and writes the report with its picture.  1
// when written, 0 when the dialog or the wait for the file was cancelled, the picture could not
// be drawn or the file not written (an existing file then stays as it was).
int save_rtf_report(int k, const std::function<void()>& help);

}  // namespace pelmar
