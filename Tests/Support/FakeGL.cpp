/*
 * Stands in for the GL driver in tests. FakeGL's constructor installs FakeResolve as the entry
 * point resolver, and the names that device code looks up are answered with functions from a
 * table. Calls are written as text to the active FakeGL through Rec, and where a later call
 * depends on the effect, state such as buffer bytes, bindings and attachments is kept there too.
 * Tests set the answers to queries in its fields and then ask Count, Called and LookedUp what
 * happened. One FakeGL is active at a time, and it has to stay alive while resolved functions are
 * in use.
 */
#include "Tests/Support/FakeGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "Runtime/GfxDevice/GLES/GlesEntryPoints.h"

namespace
{
// The instance that the plain C entry points work on, since GL functions carry no context
// argument. Rec, FakeGetError and FakeResolve check it for null; functions that touch the
// instance's state do not, so they need a live FakeGL.
FakeGL* g_FakeGL = nullptr;

// Writes enums and bit masks with at least four upper-case hex digits, and expected texts have to
// use that form: GL_TRIANGLES, value 4, becomes 0x0004 and GL_TEXTURE_2D becomes 0x0DE1.
std::string Hex(GLenum value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", value);
    return text;
}
// long long holds both signed and unsigned GL integers without change: a GLint of -1 prints as -1,
// a GLuint of 0xFFFFFFFF as 4294967295.
std::string Num(long long value) { return std::to_string(value); }
// %g keeps six significant digits and drops trailing zeros, so 1.0f is written as 1 and a third as
// 0.333333. Values that differ only beyond that look the same in the log.
std::string Flt(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
// Passes one line to the active fake and does nothing without one. Tests match these texts
// literally, so a change to spacing or argument order in a caller breaks the expectations that
// spell it out.
void Rec(const std::string& text)
{
    if (g_FakeGL != nullptr)
        g_FakeGL->Record(text);
}

// The unit is an enum, GL_TEXTURE0 plus the index, so unit 1 is logged as 0x84C1.
void GL_APIENTRY FakeActiveTexture(GLenum unit) { Rec("glActiveTexture(" + Hex(unit) + ")"); }
void GL_APIENTRY FakeBindTexture(GLenum target, GLuint name) { Rec("glBindTexture(" + Hex(target) + ", " + Num(name) + ")"); }
// Names come from one counter shared by all object kinds, so a texture and a buffer do not get the
// same name and a mix-up shows in the log. The call is logged once with its count, not with the
// names.
void GL_APIENTRY FakeGenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        names[i] = g_FakeGL->nextName++;
        g_FakeGL->liveTextures.insert(names[i]);
    }
    Rec("glGenTextures(" + Num(n) + ")");
}
// Logs one entry per name, not one per call: deleting 5 and 6 together gives glDeleteTextures(5)
// and glDeleteTextures(6), so Count gives the number of names passed. The other delete functions
// for arrays of names do the same.
void GL_APIENTRY FakeDeleteTextures(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        g_FakeGL->liveTextures.erase(names[i]);
        Rec("glDeleteTextures(" + Num(names[i]) + ")");
    }
}
// What is still in liveSamplers at the end of a test is what the code has not deleted.
void GL_APIENTRY FakeGenSamplers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        names[i] = g_FakeGL->nextName++;
        g_FakeGL->liveSamplers.insert(names[i]);
    }
    Rec("glGenSamplers(" + Num(n) + ")");
}
void GL_APIENTRY FakeDeleteSamplers(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        g_FakeGL->liveSamplers.erase(names[i]);
        Rec("glDeleteSamplers(" + Num(names[i]) + ")");
    }
}
// The value is logged in hex whatever the parameter, so GL_LINEAR reads as 0x2601 and plain
// numbers appear in hex as well.
void GL_APIENTRY FakeSamplerParameteri(GLuint sampler, GLenum name, GLint value)
{
    Rec("glSamplerParameteri(" + Num(sampler) + ", " + Hex(name) + ", " + Hex(static_cast<GLenum>(value)) + ")");
}
// The unit is a plain index here, unlike in glActiveTexture, hence decimal.
void GL_APIENTRY FakeBindSampler(GLuint unit, GLuint sampler) { Rec("glBindSampler(" + Num(unit) + ", " + Num(sampler) + ")"); }
void GL_APIENTRY FakeGenVertexArrays(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        names[i] = g_FakeGL->nextName++;
        g_FakeGL->liveVertexArrays.insert(names[i]);
    }
    Rec("glGenVertexArrays(" + Num(n) + ")");
}
void GL_APIENTRY FakeDeleteVertexArrays(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        g_FakeGL->liveVertexArrays.erase(names[i]);
        Rec("glDeleteVertexArrays(" + Num(names[i]) + ")");
    }
}
// In GL the name 0 is the default vertex array, so boundVertexArray at 0 means that no created one
// is bound.
void GL_APIENTRY FakeBindVertexArray(GLuint name)
{
    g_FakeGL->boundVertexArray = name;
    Rec("glBindVertexArray(" + Num(name) + ")");
}
// Later buffer calls name only a target, and BoundBufferContents follows this map from target to
// name to bytes. After binding 0 those calls find no contents.
void GL_APIENTRY FakeBindBuffer(GLenum target, GLuint name)
{
    g_FakeGL->boundBuffers[target] = name;
    Rec("glBindBuffer(" + Hex(target) + ", " + Num(name) + ")");
}
void GL_APIENTRY FakeGenBuffers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        names[i] = g_FakeGL->nextName++;
        g_FakeGL->liveBuffers.insert(names[i]);
    }
    Rec("glGenBuffers(" + Num(n) + ")");
}
// The stored bytes go together with the name.
void GL_APIENTRY FakeDeleteBuffers(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        g_FakeGL->liveBuffers.erase(names[i]);
        g_FakeGL->bufferContents.erase(names[i]);
        Rec("glDeleteBuffers(" + Num(names[i]) + ")");
    }
}
// Gives the bound buffer new storage of the asked size, replacing both the old bytes and the old
// length. With null data the bytes are zero, a fixed value where GL leaves them undefined.
void GL_APIENTRY FakeBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    if (std::vector<unsigned char>* contents = g_FakeGL->BoundBufferContents(target))
    {
        contents->assign(static_cast<size_t>(size), 0);
        if (data != nullptr)
            std::memcpy(contents->data(), data, static_cast<size_t>(size));
    }
    // The log tells whether data was passed but not its address, which would differ between runs.
    // A static 64-byte vertex upload reads glBufferData(0x8892, 64, data, 0x88E4).
    Rec("glBufferData(" + Hex(target) + ", " + Num(size) + ", " + (data != nullptr ? "data" : "null") + ", " + Hex(usage) + ")");
}
void GL_APIENTRY FakeBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    std::vector<unsigned char>* contents = g_FakeGL->BoundBufferContents(target);
    // A write has to fit the storage made by glBufferData, since it does not grow the buffer. With
    // 16 bytes stored, offset 8 and size 8 fits exactly; offset 12 and size 8 would end at 20, so
    // nothing is copied and an extra entry is logged before the call's own. Null data and an
    // unbound target are treated the same way.
    if (contents != nullptr && data != nullptr && offset >= 0 && static_cast<size_t>(offset + size) <= contents->size())
        std::memcpy(contents->data() + offset, data, static_cast<size_t>(size));
    else
        Rec("buffer write out of range");
    Rec("glBufferSubData(" + Hex(target) + ", " + Num(offset) + ", " + Num(size) + ")");
}
// Hands out a copy of the range and not the buffer's own bytes, so writes reach the buffer only
// through a flush or the unmap. The four mapping fields describe a single mapping, and another
// call replaces them.
void* GL_APIENTRY FakeMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    // Logged before the checks, so a failed mapping still shows as an attempt.
    Rec("glMapBufferRange(" + Hex(target) + ", " + Num(offset) + ", " + Num(length) + ", " + Hex(access) + ")");
    std::vector<unsigned char>* contents = g_FakeGL->BoundBufferContents(target);
    // Null is GL's answer to a failed mapping, and failMapping forces it so that a test can drive
    // the caller's fallback. Offset 8 with length 16 needs at least 24 stored bytes.
    if (g_FakeGL->failMapping || contents == nullptr || offset < 0 || static_cast<size_t>(offset + length) > contents->size())
        return nullptr;
    g_FakeGL->mappedBuffer = g_FakeGL->boundBuffers[target];
    g_FakeGL->mappingOffset = offset;
    g_FakeGL->mappingAccess = access;
    // Invalidated bytes read back as garbage, as a driver may hand out fresh memory.
    const bool invalidated = (access & (GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_INVALIDATE_RANGE_BIT)) != 0;
    // The copy is exactly length bytes long and is indexed from zero, so mappingOffset has to be
    // added to get back to buffer positions.
    g_FakeGL->mapping.assign(contents->begin() + offset, contents->begin() + offset + length);
    if (invalidated)
        std::fill(g_FakeGL->mapping.begin(), g_FakeGL->mapping.end(), 0xCD);
    // The pointer belongs to the mapping vector, so it may be used until the unmap or the next
    // mapping.
    return g_FakeGL->mapping.data();
}
// The offset counts from the start of the mapped range, not of the buffer, as GL defines it. With
// a mapping at 16, flushing offset 4 and length 8 copies mapped bytes 4 to 11 into buffer bytes 20
// to 27.
void GL_APIENTRY FakeFlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr length)
{
    Rec("glFlushMappedBufferRange(" + Hex(target) + ", " + Num(offset) + ", " + Num(length) + ")");
    std::vector<unsigned char>* contents = g_FakeGL->BoundBufferContents(target);
    if (contents != nullptr && static_cast<size_t>(offset + length) <= g_FakeGL->mapping.size())
        std::memcpy(contents->data() + g_FakeGL->mappingOffset + offset, g_FakeGL->mapping.data() + offset, static_cast<size_t>(length));
}
// Spoils the bytes outside the range if the whole buffer was invalidated, then writes the mapped
// bytes back, then drops the mapping. The result is GL_TRUE, GL's sign that the contents survived.
GLboolean GL_APIENTRY FakeUnmapBuffer(GLenum target)
{
    Rec("glUnmapBuffer(" + Hex(target) + ")");
    std::vector<unsigned char>* contents = g_FakeGL->BoundBufferContents(target);
    // Whole-buffer invalidation throws away every byte outside the mapped range as well.
    if (contents != nullptr && (g_FakeGL->mappingAccess & GL_MAP_INVALIDATE_BUFFER_BIT) != 0)
        for (size_t i = 0; i < contents->size(); ++i)
            if (i < static_cast<size_t>(g_FakeGL->mappingOffset) || i >= g_FakeGL->mappingOffset + g_FakeGL->mapping.size())
                (*contents)[i] = 0xCD;
    // With GL_MAP_FLUSH_EXPLICIT_BIT only flushed ranges count, so nothing is written back here
    // and a write the caller did not flush is missing from the contents. The size test covers a
    // buffer that was given shorter storage while mapped.
    if (contents != nullptr && (g_FakeGL->mappingAccess & GL_MAP_FLUSH_EXPLICIT_BIT) == 0 &&
        g_FakeGL->mappingOffset + g_FakeGL->mapping.size() <= contents->size())
        std::copy(g_FakeGL->mapping.begin(), g_FakeGL->mapping.end(), contents->begin() + g_FakeGL->mappingOffset);
    g_FakeGL->mappedBuffer = 0;
    g_FakeGL->mapping.clear();
    return GL_TRUE;
}
// Both buffers are found by target, so both have to be bound first. If one is missing or a range
// runs past its end, no bytes move and the log entry is the only trace.
void GL_APIENTRY FakeCopyBufferSubData(GLenum readTarget, GLenum writeTarget, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size)
{
    Rec("glCopyBufferSubData(" + Hex(readTarget) + ", " + Hex(writeTarget) + ", " + Num(readOffset) + ", " + Num(writeOffset) + ", " +
        Num(size) + ")");
    std::vector<unsigned char>* source = g_FakeGL->BoundBufferContents(readTarget);
    std::vector<unsigned char>* destination = g_FakeGL->BoundBufferContents(writeTarget);
    if (source != nullptr && destination != nullptr && static_cast<size_t>(readOffset + size) <= source->size() &&
        static_cast<size_t>(writeOffset + size) <= destination->size())
        std::memcpy(destination->data() + writeOffset, source->data() + readOffset, static_cast<size_t>(size));
}
void GL_APIENTRY FakeEnableVertexAttribArray(GLuint index) { Rec("glEnableVertexAttribArray(" + Num(index) + ")"); }
// The pointer is a byte offset into the bound vertex buffer, so it is logged as a number: an
// attribute 12 bytes into the vertex ends in 12. Which buffer it refers to shows only in the
// glBindBuffer entry before it.
void GL_APIENTRY FakeVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)
{
    Rec("glVertexAttribPointer(" + Num(index) + ", " + Num(size) + ", " + Hex(type) + ", " + Num(normalized) + ", " + Num(stride) +
        ", " + Num(static_cast<long long>(reinterpret_cast<uintptr_t>(pointer))) + ")");
}
// The integer variant has no normalized argument, so its text has one field fewer.
void GL_APIENTRY FakeVertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    Rec("glVertexAttribIPointer(" + Num(index) + ", " + Num(size) + ", " + Hex(type) + ", " + Num(stride) + ", " +
        Num(static_cast<long long>(reinterpret_cast<uintptr_t>(pointer))) + ")");
}
void GL_APIENTRY FakeTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                                   const void* data)
{
    // Keeps the pixels of RGBA byte uploads for comparison; other formats leave lastRGBAPixels as
    // it was. The data is read as one block without row padding, so 2 by 3 pixels are 24 bytes.
    if (data != nullptr && format == GL_RGBA && type == GL_UNSIGNED_BYTE)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        g_FakeGL->lastRGBAPixels.assign(bytes, bytes + static_cast<size_t>(w) * h * 4);
    }
    Rec("glTexSubImage2D(" + Hex(target) + ", " + Num(level) + ", " + Num(x) + ", " + Num(y) + ", " + Num(w) + ", " + Num(h) + ", " +
        Hex(format) + ", " + Hex(type) + ")");
}
// The data is ignored, but the byte count that the caller worked out for the blocks is logged and
// can be checked.
void GL_APIENTRY FakeCompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                             GLsizei size, const void*)
{
    Rec("glCompressedTexSubImage2D(" + Hex(target) + ", " + Num(level) + ", " + Num(x) + ", " + Num(y) + ", " + Num(w) + ", " + Num(h) +
        ", " + Hex(format) + ", " + Num(size) + ")");
}
// Leaves lastTexImageInternalFormat alone, so compressed uploads do not influence the framebuffer
// status.
void GL_APIENTRY FakeCompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei w, GLsizei h, GLint border, GLsizei size,
                                          const void*)
{
    Rec("glCompressedTexImage2D(" + Hex(target) + ", " + Num(level) + ", " + Hex(format) + ", " + Num(w) + ", " + Num(h) + ", " +
        Num(border) + ", " + Num(size) + ")");
}
void GL_APIENTRY FakeGenRenderbuffers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        names[i] = g_FakeGL->nextName++;
        g_FakeGL->liveRenderbuffers.insert(names[i]);
    }
    Rec("glGenRenderbuffers(" + Num(n) + ")");
}
// Storage calls name only the target, so the bound renderbuffer is remembered here as the key for
// its sample count.
GLuint g_FakeBoundRenderbuffer = 0;
void GL_APIENTRY FakeBindRenderbuffer(GLenum target, GLuint name)
{
    g_FakeBoundRenderbuffer = name;
    Rec("glBindRenderbuffer(" + Hex(target) + ", " + Num(name) + ")");
}
void GL_APIENTRY FakeRenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h)
{
    Rec("glRenderbufferStorage(" + Hex(target) + ", " + Hex(format) + ", " + Num(w) + ", " + Num(h) + ")");
}
void GL_APIENTRY FakeRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei w, GLsizei h)
{
    // Kept by name for the GL_SAMPLES query. FakeRenderbufferStorage stores no count, and a
    // renderbuffer without one is reported with 0 samples.
    g_FakeGL->renderbufferSamples[g_FakeBoundRenderbuffer] = samples;
    Rec("glRenderbufferStorageMultisample(" + Hex(target) + ", " + Num(samples) + ", " + Hex(format) + ", " + Num(w) + ", " + Num(h) +
        ")");
}
void GL_APIENTRY FakeGenerateMipmap(GLenum target) { Rec("glGenerateMipmap(" + Hex(target) + ")"); }
void GL_APIENTRY FakeBindBufferBase(GLenum target, GLuint index, GLuint name)
{
    Rec("glBindBufferBase(" + Hex(target) + ", " + Num(index) + ", " + Num(name) + ")");
}
// GL_FRAMEBUFFER sets both bindings, the other two targets one each. Binding 5 to GL_FRAMEBUFFER
// and then 0 to GL_DRAW_FRAMEBUFFER leaves 5 for reading and 0 for drawing, which is what blits,
// attachments and pixel reads then use.
void GL_APIENTRY FakeBindFramebuffer(GLenum target, GLuint name)
{
    if (target == GL_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER)
        g_FakeGL->boundDrawFramebuffer = name;
    if (target == GL_FRAMEBUFFER || target == GL_READ_FRAMEBUFFER)
        g_FakeGL->boundReadFramebuffer = name;
    Rec("glBindFramebuffer(" + Hex(target) + ", " + Num(name) + ")");
}
void GL_APIENTRY FakeUseProgram(GLuint program) { Rec("glUseProgram(" + Num(program) + ")"); }
void GL_APIENTRY FakeEnable(GLenum cap) { Rec("glEnable(" + Hex(cap) + ")"); }
void GL_APIENTRY FakeDisable(GLenum cap) { Rec("glDisable(" + Hex(cap) + ")"); }
// Capabilities are not tracked, so the answer is GL_FALSE even after glEnable, and the query
// leaves no log entry.
GLboolean GL_APIENTRY FakeIsEnabled(GLenum) { return GL_FALSE; }
void GL_APIENTRY FakeDepthFunc(GLenum func) { Rec("glDepthFunc(" + Hex(func) + ")"); }
// GLboolean is an integer type, so flags are logged as 0 or 1.
void GL_APIENTRY FakeDepthMask(GLboolean flag) { Rec("glDepthMask(" + Num(flag) + ")"); }
void GL_APIENTRY FakeColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    Rec("glColorMask(" + Num(r) + ", " + Num(g) + ", " + Num(b) + ", " + Num(a) + ")");
}
void GL_APIENTRY FakeBlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d)
{
    Rec("glBlendFuncSeparate(" + Hex(a) + ", " + Hex(b) + ", " + Hex(c) + ", " + Hex(d) + ")");
}
void GL_APIENTRY FakeBlendEquationSeparate(GLenum a, GLenum b) { Rec("glBlendEquationSeparate(" + Hex(a) + ", " + Hex(b) + ")"); }
void GL_APIENTRY FakeBlendEquation(GLenum a) { Rec("glBlendEquation(" + Hex(a) + ")"); }
// The mask is logged in decimal, unlike the one of glClear, so a full 32-bit mask reads
// 4294967295.
void GL_APIENTRY FakeStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask)
{
    Rec("glStencilFuncSeparate(" + Hex(face) + ", " + Hex(func) + ", " + Num(ref) + ", " + Num(mask) + ")");
}
void GL_APIENTRY FakeStencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum pass)
{
    Rec("glStencilOpSeparate(" + Hex(face) + ", " + Hex(fail) + ", " + Hex(zfail) + ", " + Hex(pass) + ")");
}
void GL_APIENTRY FakeStencilMask(GLuint mask) { Rec("glStencilMask(" + Num(mask) + ")"); }
void GL_APIENTRY FakeCullFace(GLenum face) { Rec("glCullFace(" + Hex(face) + ")"); }
void GL_APIENTRY FakeFrontFace(GLenum face) { Rec("glFrontFace(" + Hex(face) + ")"); }
void GL_APIENTRY FakePolygonOffset(GLfloat factor, GLfloat units) { Rec("glPolygonOffset(" + Flt(factor) + ", " + Flt(units) + ")"); }
void GL_APIENTRY FakePixelStorei(GLenum name, GLint value) { Rec("glPixelStorei(" + Hex(name) + ", " + Num(value) + ")"); }
void GL_APIENTRY FakeDisableVertexAttribArray(GLuint index) { Rec("glDisableVertexAttribArray(" + Num(index) + ")"); }
void GL_APIENTRY FakeFinish() { Rec("glFinish()"); }
void GL_APIENTRY FakeFlush() { Rec("glFlush()"); }
// Lists the attachments after the target, without their count. The table also gives this function
// for glDiscardFramebufferEXT, so the log shows glInvalidateFramebuffer for both.
void GL_APIENTRY FakeInvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments)
{
    std::string text = "glInvalidateFramebuffer(" + Hex(target);
    for (GLsizei i = 0; i < count; ++i)
        text += ", " + Hex(attachments[i]);
    Rec(text + ")");
}
void GL_APIENTRY FakeViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    Rec("glViewport(" + Num(x) + ", " + Num(y) + ", " + Num(w) + ", " + Num(h) + ")");
}
void GL_APIENTRY FakeScissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
    Rec("glScissor(" + Num(x) + ", " + Num(y) + ", " + Num(w) + ", " + Num(h) + ")");
}
// The bits appear as one number: color 0x4000 and depth 0x0100 together give glClear(0x4100).
void GL_APIENTRY FakeClear(GLbitfield mask) { Rec("glClear(" + Hex(mask) + ")"); }
void GL_APIENTRY FakeClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    Rec("glClearColor(" + Flt(r) + ", " + Flt(g) + ", " + Flt(b) + ", " + Flt(a) + ")");
}
void GL_APIENTRY FakeClearDepthf(GLfloat d) { Rec("glClearDepthf(" + Flt(d) + ")"); }
void GL_APIENTRY FakeClearStencil(GLint s) { Rec("glClearStencil(" + Num(s) + ")"); }
// Lets a test present a format that can be uploaded but not rendered to. The decision rests on the
// internal format of the latest glTexImage2D, whichever texture it was for, so a format probe has
// to upload just before it checks. In other cases the test's framebufferStatus is returned.
GLenum GL_APIENTRY FakeCheckFramebufferStatus(GLenum)
{
    if (g_FakeGL->incompleteColorFormats.count(g_FakeGL->lastTexImageInternalFormat) != 0)
        return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    return g_FakeGL->framebufferStatus;
}
void GL_APIENTRY FakeGenFramebuffers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        names[i] = g_FakeGL->nextName++;
        g_FakeGL->liveFramebuffers.insert(names[i]);
    }
    Rec("glGenFramebuffers(" + Num(n) + ")");
}
void GL_APIENTRY FakeDeleteFramebuffers(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        g_FakeGL->liveFramebuffers.erase(names[i]);
        Rec("glDeleteFramebuffers(" + Num(names[i]) + ")");
    }
}
void GL_APIENTRY FakeTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                                GLenum format, GLenum type, const void* data)
{
    if (data != nullptr && format == GL_RGBA && type == GL_UNSIGNED_BYTE)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        g_FakeGL->lastRGBAPixels.assign(bytes, bytes + static_cast<size_t>(width) * height * 4);
    }
    // Stored with null data as well, because a render target is usually allocated without pixels
    // and its format still has to reach the status check.
    g_FakeGL->lastTexImageInternalFormat = GLenum(internalFormat);
    Rec("glTexImage2D(" + Hex(target) + ", " + Num(level) + ", " + Hex(GLenum(internalFormat)) + ", " + Num(width) + ", " +
        Num(height) + ", " + Num(border) + ", " + Hex(format) + ", " + Hex(type) + ")");
}
// Answers from two fields whichever texture is bound, and 0 for other parameters. A test can so
// present a texture as immutable without having created it that way.
void GL_APIENTRY FakeGetTexParameteriv(GLenum, GLenum name, GLint* value)
{
    *value = name == GL_TEXTURE_IMMUTABLE_FORMAT   ? g_FakeGL->textureImmutableFormat
             : name == GL_TEXTURE_IMMUTABLE_LEVELS ? g_FakeGL->textureImmutableLevels
                                                   : 0;
}
// Only logs: neither the last internal format nor the immutable fields change, so a test that
// needs those sets them itself.
void GL_APIENTRY FakeTexStorage2D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height)
{
    Rec("glTexStorage2D(" + Hex(target) + ", " + Num(levels) + ", " + Hex(format) + ", " + Num(width) + ", " + Num(height) + ")");
}
void GL_APIENTRY FakeTexStorage3D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height, GLsizei depth)
{
    Rec("glTexStorage3D(" + Hex(target) + ", " + Num(levels) + ", " + Hex(format) + ", " + Num(width) + ", " + Num(height) +
        ", " + Num(depth) + ")");
}
void GL_APIENTRY FakeTexParameteri(GLenum target, GLenum name, GLint value)
{
    Rec("glTexParameteri(" + Hex(target) + ", " + Hex(name) + ", " + Hex(GLenum(value)) + ")");
}
// Shared by the texture and renderbuffer attach functions. GL_FRAMEBUFFER means the draw binding,
// as in GL, so only GL_READ_FRAMEBUFFER selects the other one. Name 0 detaches, and a second
// attach to the same point replaces the first. The stored pair is object type, then name.
void FakeAttach(GLenum target, GLenum attachment, GLint type, GLuint name)
{
    const GLuint framebuffer = target == GL_READ_FRAMEBUFFER ? g_FakeGL->boundReadFramebuffer : g_FakeGL->boundDrawFramebuffer;
    auto& list = g_FakeGL->attachments[framebuffer];
    if (name == 0)
        list.erase(attachment);
    else
        list[attachment] = {type, static_cast<GLint>(name)};
}
// The type is GL_TEXTURE whatever the texture target is; a cube face or a level shows only in the
// log.
void GL_APIENTRY FakeFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    FakeAttach(target, attachment, GL_TEXTURE, texture);
    Rec("glFramebufferTexture2D(" + Hex(target) + ", " + Hex(attachment) + ", " + Hex(textarget) + ", " + Num(texture) + ", " +
        Num(level) + ")");
}
// GL gives an error once and then clears it, and code that drains errors in a loop relies on this
// to end. The value is therefore read before the reset. Without an active fake there is no error
// to report.
GLenum GL_APIENTRY FakeGetError()
{
    if (g_FakeGL == nullptr)
        return GL_NO_ERROR;
    const GLenum error = g_FakeGL->pendingError;
    g_FakeGL->pendingError = GL_NO_ERROR;
    return error;
}
// The stage is stored by name because later queries get only the shader; it answers GL_SHADER_TYPE
// and decides which compilations fail.
GLuint GL_APIENTRY FakeCreateShader(GLenum stage)
{
    const GLuint name = g_FakeGL->nextName++;
    g_FakeGL->liveShaders.insert(name);
    g_FakeGL->shaderStages[name] = stage;
    Rec("glCreateShader(" + Hex(stage) + ")");
    return name;
}
void GL_APIENTRY FakeCompileShader(GLuint shader) { Rec("glCompileShader(" + Num(shader) + ")"); }
// As GL counts it: with the terminating zero, 0 for no log.
GLint FakeLogLength(const std::string& log) { return log.empty() ? 0 : static_cast<GLint>(log.size() + 1); }
void GL_APIENTRY FakeGetShaderiv(GLuint shader, GLenum name, GLint* value)
{
    FakeGL& gl = *g_FakeGL;
    // The count test keeps operator[] from adding an unknown shader to the map; its stage reads as
    // 0.
    const GLenum stage = gl.shaderStages.count(shader) != 0 ? gl.shaderStages[shader] : 0;
    switch (name)
    {
        // A stage in failingStages fails whatever compileStatus says, so a test can fail the
        // fragment shader while the vertex shader compiles.
        case GL_COMPILE_STATUS: *value = gl.failingStages.count(stage) != 0 ? GL_FALSE : gl.compileStatus; return;
        case GL_INFO_LOG_LENGTH: *value = FakeLogLength(gl.shaderInfoLog); return;
        // Sources are measured like logs: 10 characters give 11, an empty or unset source gives 0.
        case GL_SHADER_SOURCE_LENGTH: *value = FakeLogLength(gl.shaderSources[shader]); return;
        case GL_SHADER_TYPE: *value = static_cast<GLint>(stage); return;
        default: *value = 0;
    }
}
// Creation is not logged, so a test sees it in livePrograms and not through Count.
GLuint GL_APIENTRY FakeCreateProgram()
{
    const GLuint name = g_FakeGL->nextName++;
    g_FakeGL->livePrograms.insert(name);
    return name;
}
void GL_APIENTRY FakeLinkProgram(GLuint program) { Rec("glLinkProgram(" + Num(program) + ")"); }
void GL_APIENTRY FakeGetProgramiv(GLuint program, GLenum name, GLint* value)
{
    FakeGL& gl = *g_FakeGL;
    switch (name)
    {
        // A program whose binary was refused reports GL_FALSE even when linkStatus is GL_TRUE;
        // other programs share linkStatus. The log, uniforms and binary below are the same for
        // every program.
        case GL_LINK_STATUS: *value = gl.unlinkedPrograms.count(program) != 0 ? GL_FALSE : gl.linkStatus; return;
        case GL_INFO_LOG_LENGTH: *value = FakeLogLength(gl.programInfoLog); return;
        case GL_ACTIVE_UNIFORMS: *value = static_cast<GLint>(gl.activeUniforms.size()); return;
        case GL_PROGRAM_BINARY_LENGTH: *value = static_cast<GLint>(gl.programBinary.size()); return;
        default: *value = 0;
    }
}
// Follows GL's rule for string queries: at most size - 1 characters and a terminating zero, with
// length not counting the zero. The text "error" with size 4 gives "err" and length 3. With size 0
// no character is written, and a given length is set to 0.
void FakeCopyLog(const std::string& log, GLsizei size, GLsizei* length, GLchar* text)
{
    const size_t copied = std::min(log.size(), static_cast<size_t>(size > 0 ? size - 1 : 0));
    std::memcpy(text, log.data(), copied);
    if (size > 0)
        text[copied] = '\0';
    if (length != nullptr)
        *length = static_cast<GLsizei>(copied);
}
// The shader name is ignored, so every shader has the same log, matching the length that
// FakeGetShaderiv reports.
void GL_APIENTRY FakeGetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* text)
{
    FakeCopyLog(g_FakeGL->shaderInfoLog, size, length, text);
}
void GL_APIENTRY FakeGetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* text)
{
    FakeCopyLog(g_FakeGL->programInfoLog, size, length, text);
}
void GL_APIENTRY FakeShaderSource(GLuint shader, GLsizei count, const GLchar* const* texts, const GLint* lengths)
{
    std::string source;
    // Without a lengths array, or with a negative length, a piece runs to its terminating zero;
    // otherwise exactly that many characters are taken. "ab" with length 1 and "cd" with length -1
    // join to "acd".
    for (GLsizei i = 0; i < count; ++i)
        source += lengths != nullptr && lengths[i] >= 0 ? std::string(texts[i], static_cast<size_t>(lengths[i])) : std::string(texts[i]);
    // Replaces an earlier source. The text stays out of the log, so tests read it from here or
    // through glGetShaderSource.
    g_FakeGL->shaderSources[shader] = source;
    Rec("glShaderSource(" + Num(shader) + ")");
}
void GL_APIENTRY FakeGetShaderSource(GLuint shader, GLsizei size, GLsizei* length, GLchar* text)
{
    FakeCopyLog(g_FakeGL->shaderSources[shader], size, length, text);
}
void GL_APIENTRY FakeGetActiveUniform(GLuint, GLuint index, GLsizei size, GLsizei* length, GLint* arraySize, GLenum* type, GLchar* text)
{
    // at() throws for an index past the list, so a caller that runs beyond GL_ACTIVE_UNIFORMS does
    // not go unnoticed.
    const FakeGL::ActiveUniform& uniform = g_FakeGL->activeUniforms.at(index);
    FakeCopyLog(uniform.name, size, length, text);
    *arraySize = uniform.size;
    *type = uniform.type;
}
// -1 is what GL reports as block index and offset of a uniform outside any block, so the active
// uniforms all appear as plain ones.
void GL_APIENTRY FakeGetActiveUniformsiv(GLuint, GLsizei count, const GLuint*, GLenum, GLint* values)
{
    for (GLsizei i = 0; i < count; ++i)
        values[i] = -1;
}
// Zero is the value that GL gives a uniform when its program is linked.
void GL_APIENTRY FakeGetUniformiv(GLuint, GLint, GLint* value) { *value = 0; }
// Has three outcomes. A wrong format or a set programBinaryError raises a GL error and leaves the
// program unlinked. With acceptProgramBinary off there is no error, and the refusal shows only in
// GL_LINK_STATUS. Otherwise the bytes are taken and the link status is not touched.
void GL_APIENTRY FakeProgramBinary(GLuint program, GLenum format, const void* binary, GLsizei length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(binary);
    if (format != g_FakeGL->programBinaryFormat || g_FakeGL->programBinaryError != GL_NO_ERROR)
    {
        // The error chosen by the test wins over GL_INVALID_ENUM, which stands for a format the
        // driver does not know. It stays pending until FakeGetError takes it.
        g_FakeGL->pendingError = g_FakeGL->programBinaryError != GL_NO_ERROR ? g_FakeGL->programBinaryError : GL_INVALID_ENUM;
        g_FakeGL->unlinkedPrograms.insert(program);
        Rec("glProgramBinary(" + Num(program) + ", " + Hex(format) + ", " + Num(length) + ")");
        return;
    }
    // Copied, since the caller may release its bytes after the call. A refusal with an error
    // leaves the previous copy in place.
    g_FakeGL->lastLoadedBinary.assign(bytes, bytes + length);
    if (!g_FakeGL->acceptProgramBinary)
        g_FakeGL->unlinkedPrograms.insert(program);
    Rec("glProgramBinary(" + Num(program) + ", " + Hex(format) + ", " + Num(length) + ")");
}
void GL_APIENTRY FakeGetProgramBinary(GLuint program, GLsizei size, GLsizei* length, GLenum* format, void* binary)
{
    // On this path length, format and binary are left unwritten, so the caller has to look at the
    // error before using them.
    if (g_FakeGL->programBinaryError != GL_NO_ERROR)
    {
        g_FakeGL->pendingError = g_FakeGL->programBinaryError;
        Rec("glGetProgramBinary(" + Num(program) + ", " + Num(size) + ")");
        return;
    }
    const std::vector<unsigned char>& bytes = g_FakeGL->programBinary;
    // A negative size counts as 0, and a short buffer gets only what fits: size 8 with a 20-byte
    // binary copies 8 bytes and sets length to 8.
    const size_t copied = std::min(bytes.size(), static_cast<size_t>(std::max(size, 0)));
    std::memcpy(binary, bytes.data(), copied);
    if (length != nullptr)
        *length = static_cast<GLsizei>(copied);
    *format = g_FakeGL->programBinaryFormat;
    Rec("glGetProgramBinary(" + Num(program) + ", " + Num(size) + ")");
}
void GL_APIENTRY FakeAttachShader(GLuint program, GLuint shader) { Rec("glAttachShader(" + Num(program) + ", " + Num(shader) + ")"); }
// The name leaves the live set at once, even if the shader is still attached, where GL would put
// the deletion off.
void GL_APIENTRY FakeDeleteShader(GLuint shader)
{
    g_FakeGL->liveShaders.erase(shader);
    Rec("glDeleteShader(" + Num(shader) + ")");
}
void GL_APIENTRY FakeDeleteProgram(GLuint program)
{
    g_FakeGL->livePrograms.erase(program);
    Rec("glDeleteProgram(" + Num(program) + ")");
}
void GL_APIENTRY FakeBindAttribLocation(GLuint program, GLuint index, const GLchar* name)
{
    Rec("glBindAttribLocation(" + Num(program) + ", " + Num(index) + ", " + name + ")");
}
// Locations set by name come first. For other names it matters whether the test listed active
// uniforms: with none, every name is found at location 3, so simple tests need no setup; with a
// list, the answer is -1, GL's sign for no such uniform.
GLint GL_APIENTRY FakeGetUniformLocation(GLuint, const GLchar* name)
{
    const auto found = g_FakeGL->uniformLocations.find(name);
    if (found != g_FakeGL->uniformLocations.end())
        return found->second;
    return g_FakeGL->activeUniforms.empty() ? 3 : -1;
}
// Logs the first and last element of the first matrix; with a count above 1 the later matrices do
// not appear.
void GL_APIENTRY FakeUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values)
{
    Rec("glUniformMatrix3fv(" + Num(location) + ", " + Num(count) + ", " + Num(transpose) + ", " + Flt(values[0]) + ", ..., " +
        Flt(values[8]) + ")");
}
void GL_APIENTRY FakeDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    Rec("glDrawArrays(" + Hex(mode) + ", " + Num(first) + ", " + Num(count) + ")");
}
void GL_APIENTRY FakeDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    Rec("glDrawArraysInstanced(" + Hex(mode) + ", " + Num(first) + ", " + Num(count) + ", " + Num(instances) + ")");
}
// The pointer is a byte offset into the bound index buffer, logged in decimal: starting at the
// sixth 16-bit index after the first gives 12.
void GL_APIENTRY FakeDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances)
{
    Rec("glDrawElementsInstanced(" + Hex(mode) + ", " + Num(count) + ", " + Hex(type) + ", " +
        Num(static_cast<long long>(reinterpret_cast<uintptr_t>(offset))) + ", " + Num(instances) + ")");
}
// GL adds the base vertex to each index and allows it to be negative, hence the signed last field.
void GL_APIENTRY FakeDrawElementsInstancedBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances,
                                                     GLint baseVertex)
{
    Rec("glDrawElementsInstancedBaseVertex(" + Hex(mode) + ", " + Num(count) + ", " + Hex(type) + ", " +
        Num(static_cast<long long>(reinterpret_cast<uintptr_t>(offset))) + ", " + Num(instances) + ", " + Num(baseVertex) + ")");
}
void GL_APIENTRY FakeUniform1i(GLint location, GLint value) { Rec("glUniform1i(" + Num(location) + ", " + Num(value) + ")"); }
void GL_APIENTRY FakeDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    Rec("glDrawElements(" + Hex(mode) + ", " + Num(count) + ", " + Hex(type) + ", " +
        Num(static_cast<long long>(reinterpret_cast<uintptr_t>(offset))) + ")");
}
// The type matters beyond the log, because the GL_SAMPLES query looks for GL_RENDERBUFFER to find
// a sample count.
void GL_APIENTRY FakeFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer)
{
    FakeAttach(target, attachment, GL_RENDERBUFFER, renderbuffer);
    Rec("glFramebufferRenderbuffer(" + Hex(target) + ", " + Hex(attachment) + ", " + Hex(renderbufferTarget) + ", " +
        Num(renderbuffer) + ")");
}
// The attachment is kept as an ordinary texture and the samples are only logged, so a GL_SAMPLES
// query does not see them and falls back to the integers table.
void GL_APIENTRY FakeFramebufferTexture2DMultisample(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level,
                                                     GLsizei samples)
{
    FakeAttach(target, attachment, GL_TEXTURE, texture);
    Rec("glFramebufferTexture2DMultisampleEXT(" + Hex(target) + ", " + Hex(attachment) + ", " + Hex(textarget) + ", " +
        Num(texture) + ", " + Num(level) + ", " + Num(samples) + ")");
}
void GL_APIENTRY FakeDeleteRenderbuffers(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        g_FakeGL->liveRenderbuffers.erase(names[i]);
        Rec("glDeleteRenderbuffers(" + Num(names[i]) + ")");
    }
}
// Reads back what FakeAttach stored for the same binding. An empty attachment point has type
// GL_NONE and name 0, and parameters other than type and name give 0.
void GL_APIENTRY FakeGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name, GLint* value)
{
    const GLuint framebuffer = target == GL_READ_FRAMEBUFFER ? g_FakeGL->boundReadFramebuffer : g_FakeGL->boundDrawFramebuffer;
    const auto& list = g_FakeGL->attachments[framebuffer];
    const auto found = list.find(attachment);
    if (name == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE)
        *value = found != list.end() ? found->second.first : GL_NONE;
    else if (name == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)
        *value = found != list.end() ? found->second.second : 0;
    else
        *value = 0;
}
// The bound framebuffers are put first, since the arguments do not say what is copied where. A
// blit from framebuffer 7 to the default one begins "glBlitFramebuffer(7 -> 0".
void GL_APIENTRY FakeBlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                                     GLbitfield mask, GLenum filter)
{
    Rec("glBlitFramebuffer(" + Num(g_FakeGL->boundReadFramebuffer) + " -> " + Num(g_FakeGL->boundDrawFramebuffer) + ", " + Num(sx0) +
        ", " + Num(sy0) + ", " + Num(sx1) + ", " + Num(sy1) + ", " + Num(dx0) + ", " + Num(dy0) + ", " + Num(dx1) + ", " + Num(dy1) +
        ", " + Hex(mask) + ", " + Hex(filter) + ")");
}
// This call has no arguments, so the two bindings are all there is to log.
void GL_APIENTRY FakeResolveMultisampleFramebufferAPPLE()
{
    Rec("glResolveMultisampleFramebufferAPPLE(" + Num(g_FakeGL->boundReadFramebuffer) + " -> " + Num(g_FakeGL->boundDrawFramebuffer) +
        ")");
}
// xoffset and yoffset lie in the texture, x and y in the read framebuffer, whose name is not part
// of this text.
void GL_APIENTRY FakeCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei w, GLsizei h)
{
    Rec("glCopyTexSubImage2D(" + Hex(target) + ", " + Num(level) + ", " + Num(xoffset) + ", " + Num(yoffset) + ", " + Num(x) + ", " +
        Num(y) + ", " + Num(w) + ", " + Num(h) + ")");
}
// Gives the bytes of one pixel in a glReadPixels result. The packed types hold a whole pixel in 2
// bytes; otherwise it is components times component size, so GL_RGBA with GL_HALF_FLOAT is 4 * 2 =
// 8 and GL_RGB with GL_UNSIGNED_BYTE is 3.
size_t FakePixelBytes(GLenum format, GLenum type)
{
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    const size_t components = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_RG ? 2 : 1;
    // The core and OES half-float enums have different values, so both have to be tested.
    const size_t size = type == GL_FLOAT ? 4 : (type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES) ? 2 : 1;
    return components * size;
}
// Fills the caller's memory with one byte value, so a test can see that pixels arrived. The memory
// has to hold the full size: 4 by 2 pixels of RGBA bytes take 32. The read framebuffer is logged
// first, as it decides what is read.
void GL_APIENTRY FakeReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels)
{
    // Rows are tightly packed: the device sets the pack alignment to 1.
    if (pixels != nullptr && w > 0 && h > 0)
        std::memset(pixels, g_FakeGL->readPixelsByte, static_cast<size_t>(w) * static_cast<size_t>(h) * FakePixelBytes(format, type));
    Rec("glReadPixels(" + Num(g_FakeGL->boundReadFramebuffer) + ", " + Num(x) + ", " + Num(y) + ", " + Num(w) + ", " + Num(h) + ", " +
        Hex(format) + ", " + Hex(type) + ")");
}
// The count comes before the buffers, so two attachments read glDrawBuffers(2, 0x8CE0, 0x8CE1).
void GL_APIENTRY FakeDrawBuffers(GLsizei n, const GLenum* buffers)
{
    std::string text = "glDrawBuffers(" + Num(n);
    for (GLsizei i = 0; i < n; ++i)
        text += ", " + Hex(buffers[i]);
    Rec(text + ")");
}
void GL_APIENTRY FakeBlendBarrier() { Rec("glBlendBarrier()"); }
// The callback is not kept, so no debug message is ever sent to it from here.
void GL_APIENTRY FakeDebugMessageCallback(GLDEBUGPROCKHR, const void*) { Rec("glDebugMessageCallback()"); }
void GL_APIENTRY FakeDebugMessageControl(GLenum source, GLenum type, GLenum severity, GLsizei, const GLuint*, GLboolean enabled)
{
    Rec("glDebugMessageControl(" + Hex(source) + ", " + Hex(type) + ", " + Hex(severity) + ", " + Num(enabled) + ")");
}
// The text is read up to its terminating zero and the length argument is ignored, so it has to be
// a terminated string.
void GL_APIENTRY FakeDebugMessageInsert(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* text)
{
    Rec("glDebugMessageInsert(" + Hex(source) + ", " + Hex(type) + ", " + Num(id) + ", " + Hex(severity) + ", " + text + ")");
}
void GL_APIENTRY FakeLabelObjectEXT(GLenum type, GLuint name, GLsizei, const GLchar* text)
{
    Rec("glLabelObjectEXT(" + Hex(type) + ", " + Num(name) + ", " + text + ")");
}
void GL_APIENTRY FakeMemoryBarrier(GLbitfield bits) { Rec("glMemoryBarrier(" + Hex(bits) + ")"); }
void GL_APIENTRY FakeBindImageTexture(GLuint unit, GLuint texture, GLint level, GLboolean layered, GLint layer, GLenum access, GLenum format)
{
    Rec("glBindImageTexture(" + Num(unit) + ", " + Num(texture) + ", " + Num(level) + ", " + Num(layered) + ", " + Num(layer) + ", " +
        Hex(access) + ", " + Hex(format) + ")");
}
// Program uniforms record the name they came in by, the program, location, count and the first value.
template <int N, typename T>
void GL_APIENTRY FakeProgramUniformv(GLuint program, GLint location, GLsizei count, const T* values)
{
    // The ending follows the value type, so one template covers twelve names: N = 3 with GLuint is
    // logged as glProgramUniform3uiv.
    const char* suffix = std::is_same_v<T, GLfloat> ? "fv" : std::is_same_v<T, GLint> ? "iv" : "uiv";
    Rec("glProgramUniform" + Num(N) + suffix + "(" + Num(program) + ", " + Num(location) + ", " + Num(count) + ", " +
        (std::is_same_v<T, GLfloat> ? Flt(float(values[0])) : Num(static_cast<long long>(values[0]))) + ")");
}
template <int C, int R>
void GL_APIENTRY FakeProgramUniformMatrixfv(GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* values)
{
    // GL names square matrices by one number and the others as columns x rows: <4, 4> gives
    // Matrix4fv and <2, 3> gives Matrix2x3fv.
    const std::string shape = C == R ? Num(C) : Num(C) + "x" + Num(R);
    // The closing value is the last element of the last matrix, values[31] for two 4 by 4
    // matrices, so a wrong count shows. The count has to be at least 1.
    Rec("glProgramUniformMatrix" + shape + "fv(" + Num(program) + ", " + Num(location) + ", " + Num(count) + ", " + Num(transpose) +
        ", " + Flt(values[0]) + ", ..., " + Flt(values[C * R * count - 1]) + ")");
}
void GL_APIENTRY FakeDispatchCompute(GLuint x, GLuint y, GLuint z)
{
    Rec("glDispatchCompute(" + Num(x) + ", " + Num(y) + ", " + Num(z) + ")");
}
// The vertex and instance counts lie in the bound indirect buffer at this offset, so they cannot
// appear in the text.
void GL_APIENTRY FakeDrawArraysIndirect(GLenum mode, const void* offset)
{
    Rec("glDrawArraysIndirect(" + Hex(mode) + ", " + Num(static_cast<long long>(reinterpret_cast<uintptr_t>(offset))) + ")");
}
void GL_APIENTRY FakePatchParameteri(GLenum name, GLint value) { Rec("glPatchParameteri(" + Hex(name) + ", " + Num(value) + ")"); }
void GL_APIENTRY FakeAlphaFuncQCOM(GLenum func, GLclampf ref) { Rec("glAlphaFuncQCOM(" + Hex(func) + ", " + Flt(ref) + ")"); }

// Logs all N * count values, unlike the program uniform version with its first value only. For N =
// 2, location 5 and count 2, the values 1, 0, 0.5, 2 read glUniform2fv(5, 2, 1, 0, 0.5, 2).
template <int N>
void GL_APIENTRY FakeUniformfv(GLint location, GLsizei count, const GLfloat* values)
{
    std::string text = "glUniform" + Num(N) + "fv(" + Num(location) + ", " + Num(count);
    for (int i = 0; i < N * count; ++i)
        text += ", " + Flt(values[i]);
    Rec(text + ")");
}
template <int N>
void GL_APIENTRY FakeUniformiv(GLint location, GLsizei count, const GLint* values)
{
    std::string text = "glUniform" + Num(N) + "iv(" + Num(location) + ", " + Num(count);
    for (int i = 0; i < N * count; ++i)
        text += ", " + Num(values[i]);
    Rec(text + ")");
}
// Element 15 ends the first matrix; further ones are left out, as in the 3 by 3 version.
void GL_APIENTRY FakeUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values)
{
    Rec("glUniformMatrix4fv(" + Num(location) + ", " + Num(count) + ", " + Num(transpose) + ", " + Flt(values[0]) + ", ..., " +
        Flt(values[15]) + ")");
}

// The pointers lead into strings of the active FakeGL, so they hold only until a test changes the
// string or the fake is destroyed.
const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
{
    FakeGL& gl = *g_FakeGL;
    Rec("glGetString(" + Hex(name) + ")");
    switch (name)
    {
        case GL_VENDOR: return reinterpret_cast<const GLubyte*>(gl.vendor.c_str());
        case GL_RENDERER: return reinterpret_cast<const GLubyte*>(gl.renderer.c_str());
        case GL_VERSION: return reinterpret_cast<const GLubyte*>(gl.version.c_str());
        // Null when nullExtensionString is set, the case in which a caller has to go through
        // glGetStringi.
        case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>(gl.ExtensionString());
        default: return nullptr;
    }
}

// Valid indices run from 0 to GL_NUM_EXTENSIONS - 1, and others give null. The joined string is
// built from the same list, so both ways of asking agree.
const GLubyte* GL_APIENTRY FakeGetStringi(GLenum name, GLuint index)
{
    FakeGL& gl = *g_FakeGL;
    if (name != GL_EXTENSIONS || index >= gl.extensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(gl.extensions[index].c_str());
}

void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint* value)
{
    FakeGL& gl = *g_FakeGL;
    Rec("glGetIntegerv(" + Hex(name) + ")");
    switch (name)
    {
        case GL_MAJOR_VERSION: *value = gl.majorVersion; return;
        case GL_MINOR_VERSION: *value = gl.minorVersion; return;
        case GL_NUM_EXTENSIONS: *value = static_cast<GLint>(gl.extensions.size()); return;
        // Worked out from the bound draw framebuffer, because GL may grant another sample count
        // than the one asked for and callers read it back. A renderbuffer at color attachment 0
        // answers with its own count. With a texture or nothing there, the integers table answers,
        // where a test can set a value for the default framebuffer.
        case GL_SAMPLES:
        {
            const auto& list = gl.attachments[gl.boundDrawFramebuffer];
            const auto color = list.find(GL_COLOR_ATTACHMENT0);
            if (color != list.end() && color->second.first == GL_RENDERBUFFER)
            {
                const auto samples = gl.renderbufferSamples.find(static_cast<GLuint>(color->second.second));
                *value = samples != gl.renderbufferSamples.end() ? samples->second : 0;
                return;
            }
            auto it = gl.integers.find(name);
            *value = it != gl.integers.end() ? it->second : 0;
            return;
        }
        default:
        {
            // Names that are not in the table read as 0. find is used so that a query does not add
            // an entry.
            auto it = gl.integers.find(name);
            *value = it != gl.integers.end() ? it->second : 0;
        }
    }
}

// A placeholder for entry points the fake does not implement; calling one is a test fault.
void GL_APIENTRY FakeUnimplemented() { Rec("unimplemented entry point called"); }

// Maps GL names to the functions above. Names of the same call share one function, so
// glMapBufferRangeEXT is logged as glMapBufferRange, and only lookups shows which name was asked
// for. The pointers are stored as void*, so the compiler does not compare signatures: a new
// function has to match the GL prototype, calling convention included.
const std::unordered_map<std::string, void*>& FakeEntryPoints()
{
    // Built on first use and shared by all FakeGL instances; what differs between tests is kept in
    // the instance.
    static const std::unordered_map<std::string, void*> table = {
        {"glActiveTexture", reinterpret_cast<void*>(&FakeActiveTexture)},
        {"glBindTexture", reinterpret_cast<void*>(&FakeBindTexture)},
        {"glGenTextures", reinterpret_cast<void*>(&FakeGenTextures)},
        {"glDeleteTextures", reinterpret_cast<void*>(&FakeDeleteTextures)},
        {"glGenSamplers", reinterpret_cast<void*>(&FakeGenSamplers)},
        {"glDeleteSamplers", reinterpret_cast<void*>(&FakeDeleteSamplers)},
        {"glSamplerParameteri", reinterpret_cast<void*>(&FakeSamplerParameteri)},
        {"glBindSampler", reinterpret_cast<void*>(&FakeBindSampler)},
        {"glGenVertexArrays", reinterpret_cast<void*>(&FakeGenVertexArrays)},
        {"glGenVertexArraysOES", reinterpret_cast<void*>(&FakeGenVertexArrays)},
        {"glDeleteVertexArrays", reinterpret_cast<void*>(&FakeDeleteVertexArrays)},
        {"glDeleteVertexArraysOES", reinterpret_cast<void*>(&FakeDeleteVertexArrays)},
        {"glBindVertexArray", reinterpret_cast<void*>(&FakeBindVertexArray)},
        {"glBindVertexArrayOES", reinterpret_cast<void*>(&FakeBindVertexArray)},
        {"glBindBuffer", reinterpret_cast<void*>(&FakeBindBuffer)},
        {"glGenBuffers", reinterpret_cast<void*>(&FakeGenBuffers)},
        {"glDeleteBuffers", reinterpret_cast<void*>(&FakeDeleteBuffers)},
        {"glBufferData", reinterpret_cast<void*>(&FakeBufferData)},
        {"glBufferSubData", reinterpret_cast<void*>(&FakeBufferSubData)},
        {"glMapBufferRange", reinterpret_cast<void*>(&FakeMapBufferRange)},
        {"glMapBufferRangeEXT", reinterpret_cast<void*>(&FakeMapBufferRange)},
        {"glFlushMappedBufferRange", reinterpret_cast<void*>(&FakeFlushMappedBufferRange)},
        {"glFlushMappedBufferRangeEXT", reinterpret_cast<void*>(&FakeFlushMappedBufferRange)},
        {"glUnmapBuffer", reinterpret_cast<void*>(&FakeUnmapBuffer)},
        {"glUnmapBufferOES", reinterpret_cast<void*>(&FakeUnmapBuffer)},
        {"glCopyBufferSubData", reinterpret_cast<void*>(&FakeCopyBufferSubData)},
        {"glEnableVertexAttribArray", reinterpret_cast<void*>(&FakeEnableVertexAttribArray)},
        {"glVertexAttribPointer", reinterpret_cast<void*>(&FakeVertexAttribPointer)},
        {"glVertexAttribIPointer", reinterpret_cast<void*>(&FakeVertexAttribIPointer)},
        {"glTexSubImage2D", reinterpret_cast<void*>(&FakeTexSubImage2D)},
        {"glCompressedTexSubImage2D", reinterpret_cast<void*>(&FakeCompressedTexSubImage2D)},
        {"glCompressedTexImage2D", reinterpret_cast<void*>(&FakeCompressedTexImage2D)},
        {"glGenerateMipmap", reinterpret_cast<void*>(&FakeGenerateMipmap)},
        {"glGenRenderbuffers", reinterpret_cast<void*>(&FakeGenRenderbuffers)},
        {"glBindRenderbuffer", reinterpret_cast<void*>(&FakeBindRenderbuffer)},
        {"glRenderbufferStorage", reinterpret_cast<void*>(&FakeRenderbufferStorage)},
        {"glRenderbufferStorageMultisample", reinterpret_cast<void*>(&FakeRenderbufferStorageMultisample)},
        {"glBindBufferBase", reinterpret_cast<void*>(&FakeBindBufferBase)},
        {"glBindFramebuffer", reinterpret_cast<void*>(&FakeBindFramebuffer)},
        {"glUseProgram", reinterpret_cast<void*>(&FakeUseProgram)},
        {"glEnable", reinterpret_cast<void*>(&FakeEnable)},
        {"glDisable", reinterpret_cast<void*>(&FakeDisable)},
        {"glIsEnabled", reinterpret_cast<void*>(&FakeIsEnabled)},
        {"glDepthFunc", reinterpret_cast<void*>(&FakeDepthFunc)},
        {"glDepthMask", reinterpret_cast<void*>(&FakeDepthMask)},
        {"glColorMask", reinterpret_cast<void*>(&FakeColorMask)},
        {"glBlendFuncSeparate", reinterpret_cast<void*>(&FakeBlendFuncSeparate)},
        {"glBlendEquationSeparate", reinterpret_cast<void*>(&FakeBlendEquationSeparate)},
        {"glBlendEquation", reinterpret_cast<void*>(&FakeBlendEquation)},
        {"glStencilFuncSeparate", reinterpret_cast<void*>(&FakeStencilFuncSeparate)},
        {"glStencilOpSeparate", reinterpret_cast<void*>(&FakeStencilOpSeparate)},
        {"glStencilMask", reinterpret_cast<void*>(&FakeStencilMask)},
        {"glCullFace", reinterpret_cast<void*>(&FakeCullFace)},
        {"glFrontFace", reinterpret_cast<void*>(&FakeFrontFace)},
        {"glPolygonOffset", reinterpret_cast<void*>(&FakePolygonOffset)},
        {"glPixelStorei", reinterpret_cast<void*>(&FakePixelStorei)},
        {"glDisableVertexAttribArray", reinterpret_cast<void*>(&FakeDisableVertexAttribArray)},
        {"glFinish", reinterpret_cast<void*>(&FakeFinish)},
        {"glFlush", reinterpret_cast<void*>(&FakeFlush)},
        {"glInvalidateFramebuffer", reinterpret_cast<void*>(&FakeInvalidateFramebuffer)},
        {"glDiscardFramebufferEXT", reinterpret_cast<void*>(&FakeInvalidateFramebuffer)},
        {"glViewport", reinterpret_cast<void*>(&FakeViewport)},
        {"glScissor", reinterpret_cast<void*>(&FakeScissor)},
        {"glClear", reinterpret_cast<void*>(&FakeClear)},
        {"glClearColor", reinterpret_cast<void*>(&FakeClearColor)},
        {"glClearDepthf", reinterpret_cast<void*>(&FakeClearDepthf)},
        {"glClearStencil", reinterpret_cast<void*>(&FakeClearStencil)},
        {"glCheckFramebufferStatus", reinterpret_cast<void*>(&FakeCheckFramebufferStatus)},
        {"glGenFramebuffers", reinterpret_cast<void*>(&FakeGenFramebuffers)},
        {"glDeleteFramebuffers", reinterpret_cast<void*>(&FakeDeleteFramebuffers)},
        {"glTexImage2D", reinterpret_cast<void*>(&FakeTexImage2D)},
        {"glTexParameteri", reinterpret_cast<void*>(&FakeTexParameteri)},
        {"glGetTexParameteriv", reinterpret_cast<void*>(&FakeGetTexParameteriv)},
        {"glTexStorage2D", reinterpret_cast<void*>(&FakeTexStorage2D)},
        {"glTexStorage3D", reinterpret_cast<void*>(&FakeTexStorage3D)},
        {"glFramebufferTexture2D", reinterpret_cast<void*>(&FakeFramebufferTexture2D)},
        {"glGetError", reinterpret_cast<void*>(&FakeGetError)},
        {"glCreateShader", reinterpret_cast<void*>(&FakeCreateShader)},
        {"glCompileShader", reinterpret_cast<void*>(&FakeCompileShader)},
        {"glGetShaderiv", reinterpret_cast<void*>(&FakeGetShaderiv)},
        {"glCreateProgram", reinterpret_cast<void*>(&FakeCreateProgram)},
        {"glLinkProgram", reinterpret_cast<void*>(&FakeLinkProgram)},
        {"glGetProgramiv", reinterpret_cast<void*>(&FakeGetProgramiv)},
        {"glDebugMessageCallbackKHR", reinterpret_cast<void*>(&FakeDebugMessageCallback)},
        {"glDebugMessageControlKHR", reinterpret_cast<void*>(&FakeDebugMessageControl)},
        {"glDebugMessageInsertKHR", reinterpret_cast<void*>(&FakeDebugMessageInsert)},
        {"glLabelObjectEXT", reinterpret_cast<void*>(&FakeLabelObjectEXT)},
        {"glMemoryBarrier", reinterpret_cast<void*>(&FakeMemoryBarrier)},
        {"glBindImageTexture", reinterpret_cast<void*>(&FakeBindImageTexture)},
        {"glProgramUniform1fv", reinterpret_cast<void*>(&FakeProgramUniformv<1, GLfloat>)},
        {"glProgramUniform1iv", reinterpret_cast<void*>(&FakeProgramUniformv<1, GLint>)},
        {"glProgramUniform1uiv", reinterpret_cast<void*>(&FakeProgramUniformv<1, GLuint>)},
        {"glProgramUniform2fv", reinterpret_cast<void*>(&FakeProgramUniformv<2, GLfloat>)},
        {"glProgramUniform2iv", reinterpret_cast<void*>(&FakeProgramUniformv<2, GLint>)},
        {"glProgramUniform2uiv", reinterpret_cast<void*>(&FakeProgramUniformv<2, GLuint>)},
        {"glProgramUniform3fv", reinterpret_cast<void*>(&FakeProgramUniformv<3, GLfloat>)},
        {"glProgramUniform3iv", reinterpret_cast<void*>(&FakeProgramUniformv<3, GLint>)},
        {"glProgramUniform3uiv", reinterpret_cast<void*>(&FakeProgramUniformv<3, GLuint>)},
        {"glProgramUniform4fv", reinterpret_cast<void*>(&FakeProgramUniformv<4, GLfloat>)},
        {"glProgramUniform4iv", reinterpret_cast<void*>(&FakeProgramUniformv<4, GLint>)},
        {"glProgramUniform4uiv", reinterpret_cast<void*>(&FakeProgramUniformv<4, GLuint>)},
        {"glProgramUniformMatrix2fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<2, 2>)},
        {"glProgramUniformMatrix2x3fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<2, 3>)},
        {"glProgramUniformMatrix2x4fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<2, 4>)},
        {"glProgramUniformMatrix3x2fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<3, 2>)},
        {"glProgramUniformMatrix3fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<3, 3>)},
        {"glProgramUniformMatrix3x4fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<3, 4>)},
        {"glProgramUniformMatrix4x2fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<4, 2>)},
        {"glProgramUniformMatrix4x3fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<4, 3>)},
        {"glProgramUniformMatrix4fv", reinterpret_cast<void*>(&FakeProgramUniformMatrixfv<4, 4>)},
        {"glDispatchCompute", reinterpret_cast<void*>(&FakeDispatchCompute)},
        {"glDrawArraysIndirect", reinterpret_cast<void*>(&FakeDrawArraysIndirect)},
        {"glPatchParameteri", reinterpret_cast<void*>(&FakePatchParameteri)},
        {"glAlphaFuncQCOM", reinterpret_cast<void*>(&FakeAlphaFuncQCOM)},
        {"glUniform1fv", reinterpret_cast<void*>(&FakeUniformfv<1>)},
        {"glUniform2fv", reinterpret_cast<void*>(&FakeUniformfv<2>)},
        {"glUniform3fv", reinterpret_cast<void*>(&FakeUniformfv<3>)},
        {"glUniform4fv", reinterpret_cast<void*>(&FakeUniformfv<4>)},
        {"glUniform1iv", reinterpret_cast<void*>(&FakeUniformiv<1>)},
        {"glUniform2iv", reinterpret_cast<void*>(&FakeUniformiv<2>)},
        {"glUniform3iv", reinterpret_cast<void*>(&FakeUniformiv<3>)},
        {"glUniform4iv", reinterpret_cast<void*>(&FakeUniformiv<4>)},
        {"glUniformMatrix4fv", reinterpret_cast<void*>(&FakeUniformMatrix4fv)},
        {"glGetString", reinterpret_cast<void*>(&FakeGetString)},
        {"glGetStringi", reinterpret_cast<void*>(&FakeGetStringi)},
        {"glGetIntegerv", reinterpret_cast<void*>(&FakeGetIntegerv)},
        {"glGetShaderInfoLog", reinterpret_cast<void*>(&FakeGetShaderInfoLog)},
        {"glGetProgramInfoLog", reinterpret_cast<void*>(&FakeGetProgramInfoLog)},
        {"glShaderSource", reinterpret_cast<void*>(&FakeShaderSource)},
        {"glAttachShader", reinterpret_cast<void*>(&FakeAttachShader)},
        {"glDeleteShader", reinterpret_cast<void*>(&FakeDeleteShader)},
        {"glDeleteProgram", reinterpret_cast<void*>(&FakeDeleteProgram)},
        {"glBindAttribLocation", reinterpret_cast<void*>(&FakeBindAttribLocation)},
        {"glGetUniformLocation", reinterpret_cast<void*>(&FakeGetUniformLocation)},
        {"glUniform1i", reinterpret_cast<void*>(&FakeUniform1i)},
        {"glDrawElements", reinterpret_cast<void*>(&FakeDrawElements)},
        {"glDrawArrays", reinterpret_cast<void*>(&FakeDrawArrays)},
        {"glDrawArraysInstanced", reinterpret_cast<void*>(&FakeDrawArraysInstanced)},
        {"glDrawElementsInstanced", reinterpret_cast<void*>(&FakeDrawElementsInstanced)},
        {"glDrawElementsInstancedBaseVertex", reinterpret_cast<void*>(&FakeDrawElementsInstancedBaseVertex)},
        {"glDrawElementsInstancedBaseVertexEXT", reinterpret_cast<void*>(&FakeDrawElementsInstancedBaseVertex)},
        {"glUniformMatrix3fv", reinterpret_cast<void*>(&FakeUniformMatrix3fv)},
        {"glGetShaderSource", reinterpret_cast<void*>(&FakeGetShaderSource)},
        {"glGetActiveUniform", reinterpret_cast<void*>(&FakeGetActiveUniform)},
        {"glGetActiveUniformsiv", reinterpret_cast<void*>(&FakeGetActiveUniformsiv)},
        {"glGetUniformiv", reinterpret_cast<void*>(&FakeGetUniformiv)},
        {"glProgramBinary", reinterpret_cast<void*>(&FakeProgramBinary)},
        {"glProgramBinaryOES", reinterpret_cast<void*>(&FakeProgramBinary)},
        {"glGetProgramBinary", reinterpret_cast<void*>(&FakeGetProgramBinary)},
        {"glGetProgramBinaryOES", reinterpret_cast<void*>(&FakeGetProgramBinary)},
        {"glFramebufferRenderbuffer", reinterpret_cast<void*>(&FakeFramebufferRenderbuffer)},
        {"glFramebufferTexture2DMultisampleEXT", reinterpret_cast<void*>(&FakeFramebufferTexture2DMultisample)},
        {"glDeleteRenderbuffers", reinterpret_cast<void*>(&FakeDeleteRenderbuffers)},
        {"glGetFramebufferAttachmentParameteriv", reinterpret_cast<void*>(&FakeGetFramebufferAttachmentParameteriv)},
        {"glBlitFramebuffer", reinterpret_cast<void*>(&FakeBlitFramebuffer)},
        {"glBlitFramebufferNV", reinterpret_cast<void*>(&FakeBlitFramebuffer)},
        {"glResolveMultisampleFramebufferAPPLE", reinterpret_cast<void*>(&FakeResolveMultisampleFramebufferAPPLE)},
        {"glRenderbufferStorageMultisampleAPPLE", reinterpret_cast<void*>(&FakeRenderbufferStorageMultisample)},
        {"glRenderbufferStorageMultisampleEXT", reinterpret_cast<void*>(&FakeRenderbufferStorageMultisample)},
        {"glCopyTexSubImage2D", reinterpret_cast<void*>(&FakeCopyTexSubImage2D)},
        {"glReadPixels", reinterpret_cast<void*>(&FakeReadPixels)},
        {"glDrawBuffers", reinterpret_cast<void*>(&FakeDrawBuffers)},
        {"glBlendBarrier", reinterpret_cast<void*>(&FakeBlendBarrier)},
        {"glBlendBarrierKHR", reinterpret_cast<void*>(&FakeBlendBarrier)},
    };
    return table;
}

// Decides which functions the code under test believes the driver has. missingEntryPoints is asked
// before the table, so a test can take away a function that is implemented here. An unknown name
// gives null, or, with resolveUnknownNames, the placeholder whose call makes the destructor report
// a failure.
void* FakeResolve(const char* name)
{
    FakeGL* gl = g_FakeGL;
    if (gl == nullptr)
        return nullptr;
    // Noted before any refusal, so LookedUp is also true for names that resolve to null.
    gl->lookups.emplace_back(name);
    if (gl->missingEntryPoints.count(name) != 0)
        return nullptr;
    const auto& table = FakeEntryPoints();
    auto it = table.find(name);
    if (it != table.end())
        return it->second;
    return gl->resolveUnknownNames ? reinterpret_cast<void*>(&FakeUnimplemented) : nullptr;
}
} // namespace

// Fills in starting limits, which a test may overwrite before the device code asks for them, and
// then becomes the active instance. A limit that is not set here reads as 0.
FakeGL::FakeGL()
{
    integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 16;
    integers[GL_MAX_TEXTURE_SIZE] = 4096;
    integers[GL_MAX_CUBE_MAP_TEXTURE_SIZE] = 4096;
    integers[GL_MAX_RENDERBUFFER_SIZE] = 4096;
    integers[GL_MAX_VERTEX_ATTRIBS] = 16;
    integers[GL_MAX_COLOR_ATTACHMENTS] = 4;
    integers[GL_MAX_SAMPLES] = 4;
    integers[GL_MAX_UNIFORM_BUFFER_BINDINGS] = 24;
    integers[GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS] = 16;
    integers[GL_RED_BITS] = 8;
    integers[GL_GREEN_BITS] = 8;
    integers[GL_BLUE_BITS] = 8;
    // Set before the resolver is installed, so a lookup finds an instance.
    g_FakeGL = this;
    SetGlesProcResolver(&FakeResolve);
}

// EXPECT does not stop the function, so the clean-up runs even after a failure. Function pointers
// already handed out are not taken back and must not be called afterwards.
FakeGL::~FakeGL()
{
    // A placeholder entry point was called: the code under test used a function the fake lacks.
    EXPECT_EQ(Count("unimplemented entry point called"), 0) << "add the entry point to the fake GL";
    // Removed before the instance is cleared, the reverse of the constructor.
    SetGlesProcResolver(nullptr);
    g_FakeGL = nullptr;
}

// Null outside the life of a FakeGL.
FakeGL* FakeGL::Active() { return g_FakeGL; }

// Joins the names with single spaces, the form of the GL_EXTENSIONS string. The text is kept in a
// member because the caller gets a bare pointer; the next call rebuilds it, so an earlier pointer
// must not be kept. An empty list gives an empty string, not null.
const char* FakeGL::ExtensionString()
{
    if (nullExtensionString)
        return nullptr;
    m_ExtensionString.clear();
    for (const std::string& name : extensions)
    {
        if (!m_ExtensionString.empty())
            m_ExtensionString += ' ';
        m_ExtensionString += name;
    }
    return m_ExtensionString.c_str();
}

// Finds the bytes behind a target, or null when nothing or name 0 is bound there. Callers have to
// test for null before they touch the contents.
std::vector<unsigned char>* FakeGL::BoundBufferContents(GLenum target)
{
    const auto bound = boundBuffers.find(target);
    if (bound == boundBuffers.end() || bound->second == 0)
        return nullptr;
    // operator[] adds empty contents for a buffer that has had no glBufferData yet, so the result
    // has size 0 and the callers' range checks turn away any non-empty access.
    return &bufferContents[bound->second];
}

// Compares the start of each entry only, so the prefix has to be chosen with care: "glBindBuffer"
// also counts glBindBufferBase, while "glBindBuffer(" does not. An empty prefix counts every
// entry.
int FakeGL::Count(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

// Needs the whole text of a call, arguments included, such as "glUseProgram(3)"; a name alone does
// not match.
bool FakeGL::Called(const std::string& text) const
{
    for (const std::string& call : calls)
        if (call == text)
            return true;
    return false;
}

// Tells whether the code asked for this exact name, so a core name and its extension form count
// separately, whether or not they were resolved.
bool FakeGL::LookedUp(const std::string& name) const
{
    for (const std::string& lookup : lookups)
        if (lookup == name)
            return true;
    return false;
}
