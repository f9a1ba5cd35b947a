// A 24-bit RGB picture scaled to another size by averaging the area each new pixel covers,
// written straight into the new picture: the scaling needs no memory of its own.
#pragma once

// Both pictures are tightly packed rows of 3 bytes a pixel (no row gaps), in the same row order.
void scalePicture(const unsigned char* in, int inWidth, int inHeight, unsigned char* out,
                  int outWidth, int outHeight);
