// <windows.h>, included here and nowhere else: what platform/platform.h is on Windows.
//
// Every other header that needs it (GL/gl.h, freeglut) comes after platform/platform.h, so the
// settings below are the ones in force, and the name clashes with the program's own code are
// all handled in this file, in the open.
#pragma once

#if !defined(_WIN32)
#error "platform/win32/win32_api.h is the Windows side of platform/platform.h"
#endif

// Settings. Lean: none of OLE, RPC, sockets, the shell or the common dialogs is used. No min
// and max macros: they would replace std::min and std::max. No UNICODE: the program calls the
// A (code-page) functions by name; the unsuffixed macros that remain (MAKEINTRESOURCE inside
// IDC_ARROW) must give char, as LoadCursorA expects. The A functions read the program's texts
// in the process's code page, which the manifest (app/envmap.manifest) makes UTF-8, the
// encoding of the source.
#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#undef UNICODE
#undef _UNICODE

#include <windows.h>

// Clashes. <windef.h> keeps the 16-bit pointer qualifiers near and far as empty macros; the
// program has a function of that name (the scene tests' rig::near), and the Windows headers
// themselves write NEAR and FAR.
#undef near
#undef far
// The types and constants of platform/platform_types.h never meet <windows.h>: that header is
// the other branch of platform/platform.h. No code of ours defines a function that
// <windows.h> declares: the tools read pictures through the decoder and the file read, never
// through the loader's message box.
