// The three build settings that tell envmap_faces, envmap_64 and envmap_128 apart. CMake passes
// them as compile definitions (the table is in the top-level CMakeLists.txt); only the scene
// files that include this header are compiled once per program.
#pragma once

#if !defined(CUBE_FACE_SIZE) || !defined(SPHERE_SEGMENTS) || !defined(SHOW_FACE_OVERLAY)
#error "CUBE_FACE_SIZE, SPHERE_SEGMENTS and SHOW_FACE_OVERLAY come from the build"
#endif

static_assert(CUBE_FACE_SIZE > 0 && (CUBE_FACE_SIZE & (CUBE_FACE_SIZE - 1)) == 0,
              "cube faces are a power of two");
static_assert(SPHERE_SEGMENTS >= 3, "a sphere needs at least three slices");
