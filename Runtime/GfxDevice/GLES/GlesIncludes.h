/*
 * Gives the GLES back end one place to get its GL names from, including those that only desktop
 * contexts know. The prototype switch must be set before the first GL header is read, since the
 * headers test it as they are included. Each fallback enumeration stands behind its own #ifndef,
 * so a value the headers already define wins. The function-pointer types below only describe
 * signatures; a pointer of such a type has to be loaded at run time before it can be called.
 */
#pragma once
// The OpenGL ES headers as the GLES back end uses them: types, enumerations and entry-point types,
// never the global prototypes. Every GL call goes through a GlesApi's entry-point table, so that a
// test can put another implementation behind it.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

// Enumerations of desktop GL and of extensions the ES headers do not carry.
#ifndef GL_COLOR_LOGIC_OP
#define GL_COLOR_LOGIC_OP 0x0BF2
#endif
#ifndef GL_DEPTH_CLAMP
// The ES extension header spells this with an EXT suffix, which is a different macro, so the plain
// name still needs a definition.
#define GL_DEPTH_CLAMP 0x864F
#endif
#ifndef GL_LINE_SMOOTH
#define GL_LINE_SMOOTH 0x0B20
#endif
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_POLYGON_OFFSET_LINE
#define GL_POLYGON_OFFSET_LINE 0x2A02
#endif
#ifndef GL_POLYGON_OFFSET_POINT
#define GL_POLYGON_OFFSET_POINT 0x2A01
#endif
#ifndef GL_POLYGON_SMOOTH
#define GL_POLYGON_SMOOTH 0x0B41
#endif
#ifndef GL_PRIMITIVE_RESTART
// Not the same as ES 3's GL_PRIMITIVE_RESTART_FIXED_INDEX: here the application sets the restart
// index itself, there it is the largest value of the index type.
#define GL_PRIMITIVE_RESTART 0x8F9D
#endif
#ifndef GL_SAMPLE_ALPHA_TO_ONE
#define GL_SAMPLE_ALPHA_TO_ONE 0x809F
#endif
#ifndef GL_SAMPLE_SHADING
#define GL_SAMPLE_SHADING 0x8C36
#endif
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#ifndef GL_PROGRAM_POINT_SIZE
// Desktop GL obeys gl_PointSize only while this is enabled; ES always does and has no such switch.
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
#ifndef GL_ALPHA_TEST
#define GL_ALPHA_TEST 0x0BC0
#endif
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#ifndef GL_LINE
// GL_LINE and GL_FILL are polygon modes, for PFNQPOLYGONMODEPROC; GL_LINE is not the primitive
// type GL_LINES.
#define GL_LINE 0x1B01
#endif
#ifndef GL_FILL
#define GL_FILL 0x1B02
#endif
#ifndef GL_PARAMETER_BUFFER
#define GL_PARAMETER_BUFFER 0x80EE
#endif
#ifndef GL_QUERY_BUFFER
#define GL_QUERY_BUFFER 0x9192
#endif
#ifndef GL_MAX_COLOR_TEXTURE_SAMPLES
#define GL_MAX_COLOR_TEXTURE_SAMPLES 0x910E
#endif
#ifndef GL_MAX_TRANSFORM_FEEDBACK_BUFFERS
#define GL_MAX_TRANSFORM_FEEDBACK_BUFFERS 0x8E70
#endif
#ifndef GL_BUFFER
#define GL_BUFFER 0x82E0
#endif
#ifndef GL_SHADER
#define GL_SHADER 0x82E1
#endif
#ifndef GL_PROGRAM
#define GL_PROGRAM 0x82E2
#endif
#ifndef GL_QUERY
#define GL_QUERY 0x82E3
#endif
#ifndef GL_PROGRAM_PIPELINE
#define GL_PROGRAM_PIPELINE 0x82E4
#endif
#ifndef GL_SAMPLER
#define GL_SAMPLER 0x82E6
#endif
#ifndef GL_VERTEX_ARRAY
#define GL_VERTEX_ARRAY 0x8074
#endif

// Entry points of desktop GL that the ES headers do not type.
typedef void(GL_APIENTRYP PFNQCREATEBUFFERSPROC)(GLsizei n, GLuint* buffers);
// The Named calls take the object's name where the ES calls take a target, so the current bindings
// stay as they are.
typedef void(GL_APIENTRYP PFNQNAMEDBUFFERDATAPROC)(GLuint buffer, GLsizeiptr size, const void* data, GLenum usage);
typedef void(GL_APIENTRYP PFNQNAMEDBUFFERSUBDATAPROC)(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data);
typedef void(GL_APIENTRYP PFNQCOPYNAMEDBUFFERSUBDATAPROC)(GLuint readBuffer, GLuint writeBuffer, GLintptr readOffset,
                                                          GLintptr writeOffset, GLsizeiptr size);
// The offset counts from the start of the mapped range, not from the start of the buffer.
typedef void(GL_APIENTRYP PFNQFLUSHMAPPEDNAMEDBUFFERRANGEPROC)(GLuint buffer, GLintptr offset, GLsizeiptr length);
typedef void*(GL_APIENTRYP PFNQMAPNAMEDBUFFERRANGEPROC)(GLuint buffer, GLintptr offset, GLsizeiptr length, GLbitfield access);
// GL_FALSE means the contents were lost while mapped and have to be written again.
typedef GLboolean(GL_APIENTRYP PFNQUNMAPNAMEDBUFFERPROC)(GLuint buffer);
// The read framebuffer comes first, and the rectangles are given by corners, not by width and
// height.
typedef void(GL_APIENTRYP PFNQBLITNAMEDFRAMEBUFFERPROC)(GLuint readFramebuffer, GLuint drawFramebuffer, GLint srcX0, GLint srcY0,
                                                        GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                                                        GLint dstY1, GLbitfield mask, GLenum filter);
typedef GLenum(GL_APIENTRYP PFNQCHECKNAMEDFRAMEBUFFERSTATUSPROC)(GLuint framebuffer, GLenum target);
typedef void(GL_APIENTRYP PFNQGETNAMEDFRAMEBUFFERPARAMETERIVPROC)(GLuint framebuffer, GLenum pname, GLint* param);
typedef void(GL_APIENTRYP PFNQGETNAMEDFRAMEBUFFERATTACHMENTPARAMETERIVPROC)(GLuint framebuffer, GLenum attachment, GLenum pname,
                                                                            GLint* params);
typedef void(GL_APIENTRYP PFNQCREATERENDERBUFFERSPROC)(GLsizei n, GLuint* renderbuffers);
typedef void(GL_APIENTRYP PFNQNAMEDRENDERBUFFERSTORAGEPROC)(GLuint renderbuffer, GLenum internalformat, GLsizei width,
                                                            GLsizei height);
// The sample count comes before the format, unlike in the single-sample call above.
typedef void(GL_APIENTRYP PFNQNAMEDRENDERBUFFERSTORAGEMULTISAMPLEPROC)(GLuint renderbuffer, GLsizei samples, GLenum internalformat,
                                                                       GLsizei width, GLsizei height);
typedef void(GL_APIENTRYP PFNQDRAWBUFFERPROC)(GLenum buf);
typedef void(GL_APIENTRYP PFNQPOLYGONMODEPROC)(GLenum face, GLenum mode);
// Reads four floats for the outer levels and two for the inner ones.
typedef void(GL_APIENTRYP PFNQPATCHPARAMETERFVPROC)(GLenum pname, const GLfloat* values);
