// The render threads of Mesa's software rasteriser, llvmpipe: how many the program chooses, for
// how many cores, and how many run. The SDL backend chooses them as its video starts; the
// benchmark reports both numbers, and the tests check the choice against what llvmpipe starts.
#pragma once

namespace llvmpipe {

// Cores this process may run on, as llvmpipe and nproc count them (taskset narrows them).
int usableCores();

// The program's number of render threads for a machine of `cores` usable cores.
int renderThreadsFor(int cores);

// LP_NUM_THREADS set to the program's number for the usable cores, unless the user has set it;
// called before the GL library first opens the display, where llvmpipe reads it.
void chooseRenderThreads();

// llvmpipe's render threads in this process now (0 with another renderer). They name
// themselves as they first run, so the count is only whole after a finished frame.
int runningRenderThreads();

} // namespace llvmpipe
