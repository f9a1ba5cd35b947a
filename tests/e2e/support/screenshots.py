"""Screenshots read back from the X server, and the tests their pixels are put to."""

import re


class Image:
    """A screenshot as 8-bit RGB rows from the top, read with ImageMagick's import."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def grab(cls, server, window):
        target = window.id if window is not None else "root"
        result = server.run(["import", "-window", target, "-depth", "8", "ppm:-"])
        image = cls.from_ppm(result.stdout)
        server.shots.append(image)
        return image

    @classmethod
    def from_ppm(cls, data):
        match = re.match(rb"P6\s+(?:#.*\s+)*(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not match or match.group(3) != b"255":
            raise AssertionError("not an 8-bit PPM image")
        width, height = int(match.group(1)), int(match.group(2))
        pixels = data[match.end():match.end() + 3 * width * height]
        if len(pixels) != 3 * width * height:
            raise AssertionError("short PPM image")
        return cls(width, height, pixels)

    def save_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(self.pixels)

    def pixel(self, x, y):
        """(x, y) from the top-left corner, as X counts."""
        offset = 3 * (y * self.width + x)
        return tuple(self.pixels[offset:offset + 3])

    def fraction(self, test, left=0, top=0, right=None, bottom=None, step=2):
        """Share of the pixels of a rectangle (X coordinates, right and bottom excluded) that
        pass test, sampling every step-th pixel in both directions."""
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        passed = total = 0
        for y in range(top, bottom, step):
            row = 3 * y * self.width
            for x in range(left, right, step):
                offset = row + 3 * x
                total += 1
                if test(self.pixels[offset], self.pixels[offset + 1], self.pixels[offset + 2]):
                    passed += 1
        return passed / total if total else 0.0

    def count(self, test, step=2):
        return self.fraction(test, step=step) * (self.width // step) * (self.height // step)

    def differs_from(self, other):
        """Share of pixels that differ between two screenshots of the same size."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        a, b = self.pixels, other.pixels
        step = 3 * 7  # every seventh pixel is enough to see motion
        changed = sum(1 for i in range(0, len(a), step) if a[i:i + 3] != b[i:i + 3])
        return changed / (len(a) // step)


def near(colour, tolerance=8):
    r0, g0, b0 = colour
    return lambda r, g, b: abs(r - r0) <= tolerance and abs(g - g0) <= tolerance and \
        abs(b - b0) <= tolerance


def sphere_pixel(index):
    """A pixel of sphere index mirroring a grey or white surface: the tint's pattern."""
    if index == 0:  # yellow: red and green equal, blue at 150/255 of them
        return lambda r, g, b: r > 40 and abs(r - g) <= 6 and abs(b - r * 150 / 255) <= 8
    return lambda r, g, b: g > 40 and abs(g - b) <= 6 and abs(r - g * 150 / 255) <= 8


def is_dark(r, g, b):
    return r + g + b < 24
