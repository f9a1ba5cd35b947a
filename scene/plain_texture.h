// Textured surfaces whose colour is white, the skybox and the floor, drawn by the texture alone.
#pragma once

// From here to endPlainTexture the fragment takes the texel as it is (GL_REPLACE) and one colour
// for the whole primitive (GL_FLAT). With the current colour white, as the caller sets it, that
// is exactly what the standing modulation gives, pixel for pixel, and an image that is missing
// still leaves the surface white; but the rasteriser no longer interpolates the colour nor
// multiplies by it.
void beginPlainTexture();

// Back to the standing state: modulation and smooth shading.
void endPlainTexture();
