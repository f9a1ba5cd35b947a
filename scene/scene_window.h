// Inside what the scene keeps of its window (scene/scene_window.cpp).
#pragma once

// Gives the main view back its viewport: the whole client area as last recorded, with
// identity projection and modelview matrices, as resizeScene leaves them. The update pass ends
// with it, after drawing its face views into a corner of the back buffer.
void restoreMainViewport();
