// Uncompressed (DIB) pictures in AVI files as Windows plays them. GStreamer's
// AVI reader knows 8, 24 and 32 bits per pixel only, takes a palette of fewer
// than 256 colours for none, turns the negative height of top-down rows into
// a negative pixel aspect in some files, and gives up on rows written without
// their padding. For each DIB stream of the file this gives the reader's
// stream pad caps from the file's own header and repairs its frames.
#pragma once

#include <vector>

#include "avi_header.hpp"

typedef struct _GstElement GstElement;

namespace winmm {

// Watches the elements playbin makes for the file; streams as read_dib_streams gave them.
void repair_dib_streams(GstElement* playbin, const std::vector<DibStream>& streams);

}  // namespace winmm
