#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

// A GL implementation for tests that check which calls the device issues: it records every call as
// text ("glBindTexture(0x0DE1, 5)"), keeps a small object model (names handed out per kind, the
// current bindings), and answers queries from settable values. While one lives it is the process's
// GL: GlesApi resolves its entry points here. One at a time, on the test's thread.
class FakeGL
{
public:
    FakeGL();
    ~FakeGL();
    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    static FakeGL* Active();

    std::string vendor = "Quarn";
    std::string renderer = "Fake Renderer";
    std::string version = "OpenGL ES 3.0 Fake";
    int majorVersion = 3;
    int minorVersion = 0;
    std::vector<std::string> extensions;
    bool nullExtensionString = false;
    std::map<GLenum, GLint> integers; // limits and other glGetIntegerv answers
    GLint compileStatus = GL_TRUE;
    GLint linkStatus = GL_TRUE;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    // Colour formats (by the internal format of the last glTexImage2D) whose framebuffers are incomplete.
    std::set<GLenum> incompleteColorFormats;
    GLenum lastTexImageInternalFormat = 0;
    GLint textureImmutableFormat = 0; // glGetTexParameteriv(GL_TEXTURE_IMMUTABLE_FORMAT)
    GLint textureImmutableLevels = 0; // glGetTexParameteriv(GL_TEXTURE_IMMUTABLE_LEVELS)
    // Names the resolver answers with null, as an implementation without them would.
    std::set<std::string> missingEntryPoints;
    // Unknown names resolve to a placeholder that records "unimplemented entry point called" if
    // called; off, they resolve to null as on an implementation without them.
    bool resolveUnknownNames = true;

    std::vector<std::string> calls;
    std::vector<std::string> lookups;
    void ClearCalls() { calls.clear(); }
    // Calls whose text begins with the prefix ("glBindTexture(").
    int Count(const std::string& prefix) const;
    bool Called(const std::string& text) const;
    bool LookedUp(const std::string& name) const;

    // The object model.
    std::set<GLuint> liveTextures, liveSamplers, liveVertexArrays, liveFramebuffers, liveBuffers;
    // Buffer contents by name, written by glBufferData, glBufferSubData, mapped writes and copies.
    std::map<GLuint, std::vector<unsigned char>> bufferContents;
    std::map<GLenum, GLuint> boundBuffers; // by target
    bool failMapping = false; // glMapBufferRange answers null
    // The pixels of the last RGBA / unsigned-byte glTexImage2D or glTexSubImage2D with data.
    std::vector<unsigned char> lastRGBAPixels;
    GLuint boundVertexArray = 0;
    GLuint nextName = 1;

    // Framebuffers: the bindings, each framebuffer's attachments (attachment -> object type and name,
    // as glGetFramebufferAttachmentParameteriv answers), and the samples of multisampled
    // renderbuffers. GL_SAMPLES answers for the draw framebuffer's colour attachment 0, else from
    // integers.
    GLuint boundDrawFramebuffer = 0;
    GLuint boundReadFramebuffer = 0;
    std::map<GLuint, std::map<GLenum, std::pair<GLint, GLint>>> attachments;
    std::map<GLuint, GLint> renderbufferSamples;
    std::set<GLuint> liveRenderbuffers, liveShaders, livePrograms;
    // glReadPixels fills what it writes with this byte.
    unsigned char readPixelsByte = 0x5A;
    std::string shaderInfoLog;
    std::string programInfoLog;
    // Shaders as glShaderSource gave them, and their stage; shaders of a stage listed here fail to
    // compile (the others follow compileStatus).
    std::map<GLuint, std::string> shaderSources;
    std::map<GLuint, GLenum> shaderStages;
    std::set<GLenum> failingStages;
    // What glGetActiveUniform lists for every program. glGetUniformLocation answers from
    // uniformLocations, then -1 for names missing there while uniforms are listed, else 3.
    struct ActiveUniform
    {
        std::string name;
        GLint size;
        GLenum type;
    };
    std::vector<ActiveUniform> activeUniforms;
    std::map<std::string, GLint> uniformLocations;
    // Program binaries: what glGetProgramBinary hands out, and whether glProgramBinary links.
    std::vector<unsigned char> programBinary = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};
    GLenum programBinaryFormat = 0x9130;
    bool acceptProgramBinary = true;
    // Raised by glProgramBinary and glGetProgramBinary instead of their work, when set (GL_OUT_OF_MEMORY:
    // a driver that ran out of memory).
    GLenum programBinaryError = GL_NO_ERROR;
    std::set<GLuint> unlinkedPrograms;
    // The error glGetError answers next (then GL_NO_ERROR); glProgramBinary with a format other than
    // programBinaryFormat raises GL_INVALID_ENUM, as a driver does.
    GLenum pendingError = GL_NO_ERROR;
    std::vector<unsigned char> lastLoadedBinary;

    const char* ExtensionString();
    void Record(const std::string& call) { calls.push_back(call); }

    // The buffer bound at the target, or null; its mapping while mapped.
    std::vector<unsigned char>* BoundBufferContents(GLenum target);
    std::vector<unsigned char> mapping;
    GLintptr mappingOffset = 0;
    GLbitfield mappingAccess = 0;
    GLuint mappedBuffer = 0;

private:
    std::string m_ExtensionString;
};
