#pragma once

namespace velmora {

// Qt keeps every font engine it has made (each with its glyph cache and its mapped font file)
// until its cache grows past a few megabytes, which a closed window's faces never make it do.
namespace FontEngineCache {

// Lets go of the engines nothing draws with any more; faces in use, and faces asked for later
// (the popover, the next show of the window), are loaded again as they are needed. The pages
// of the program's own faces are let go of too.
void releaseUnused();

// The same once none of the program's windows shows any more (a closed popover over a closed
// main window); while one does, its faces stay.
void releaseUnusedWhenNothingShows();

} // namespace FontEngineCache
} // namespace velmora
