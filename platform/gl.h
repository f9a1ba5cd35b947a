// The one include of OpenGL for the whole program: GL with its extension enums, GLU and GLUT.
//
// platform/platform.h comes first: on Windows it is <windows.h>, which GL/gl.h needs before it
// (APIENTRY, WINGDIAPI) and would otherwise include by itself, without the program's settings.
// Windows' GL/gl.h stops at OpenGL 1.1, so the enums of 1.2 and 1.3 that the program uses (cube
// maps, GL_CLAMP_TO_EDGE, GL_REFLECTION_MAP) come from GL/glext.h, which Mesa's GL/gl.h includes
// too. GLUT is freeglut, for its solids and glutInit only: no GLUT window, no GLUT loop.
#pragma once

#include "platform/platform.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/freeglut.h>
