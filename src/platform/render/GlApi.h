/*
 * Makes function pointers out of one list of GL names, so that the renderer calls them like
 * ordinary GL functions. The list is expanded three times: here into extern declarations, and in
 * GlRenderer.cpp into the definitions and into the body of Load. The pointers are null until Load
 * has run, which needs a current context and has to succeed before the first GL call. They are
 * shared by the whole program and not kept per context, so a second Load replaces what the first
 * one found.
 */
#pragma once
// The OpenGL ES 3.0 entry points the renderer uses, loaded through SDL from
// whatever context is current (ES 3.0, or desktop GL 3.3 core where ES is
// missing; the renderer only calls functions both have).
#include <string>

// With prototypes off, gl3.h still gives the constants and the PFN function types but declares no
// gl functions itself. That leaves the plain names free for the pointers below. The define has to
// come before the include to have this effect.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

// To use another GL function, add one line here: its declaration, its null definition and its
// loading all follow from the list. The second argument must be spelled exactly as GL spells the
// function, because Load turns it into the text it asks SDL for. Each function listed is required,
// since Load gives up at the first one missing; a function that some supported context lacks would
// therefore stop the renderer from starting there. The backslash at the end of each line but the
// last keeps the list one macro.
#define TORVELLE_GL_FUNCTIONS(X)                                          \
  X(PFNGLGETSTRINGPROC, glGetString)                                      \
  X(PFNGLGETERRORPROC, glGetError)                                        \
  X(PFNGLVIEWPORTPROC, glViewport)                                        \
  X(PFNGLSCISSORPROC, glScissor)                                          \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                    \
  X(PFNGLCLEARPROC, glClear)                                              \
  X(PFNGLENABLEPROC, glEnable)                                            \
  X(PFNGLDISABLEPROC, glDisable)                                          \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                      \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                      \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                      \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                              \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                  \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                        \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                              \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                \
  X(PFNGLDETACHSHADERPROC, glDetachShader)                                \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                    \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                  \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                      \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                              \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                    \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                    \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                        \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                      \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                      \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                      \
  X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                    \
  X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                    \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                    \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                              \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                    \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                    \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                              \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                          \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                    \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                          \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)          \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                  \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                  \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                    \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)              \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                  \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                            \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                  \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                              \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                    \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                              \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                  \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                    \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                          \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                    \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                          \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)          \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)            \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                        \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                  \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                        \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                  \
  X(PFNGLFINISHPROC, glFinish)                                            \
  X(PFNGLFLUSHPROC, glFlush)                                              \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                  \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                          \
  X(PFNGLCULLFACEPROC, glCullFace)                                        \
  X(PFNGLFRONTFACEPROC, glFrontFace)

namespace platform::gl {
// Declares without defining, so that any number of files can include this header while the
// pointers exist once, in GlRenderer.cpp. The macro is removed again after use to keep its name
// out of the including files.
#define TORVELLE_GL_DECLARE(type, name) extern type name;
// The names live in platform::gl, so code that calls them needs that namespace open, as
// GlRenderer.cpp does with its using directive.
TORVELLE_GL_FUNCTIONS(TORVELLE_GL_DECLARE)
#undef TORVELLE_GL_DECLARE

// Loads every entry point from the current context; false (naming the first
// missing one in *error) when one is missing.
bool Load(std::string* error);
}  // namespace platform::gl
