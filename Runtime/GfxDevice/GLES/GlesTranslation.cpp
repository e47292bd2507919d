/*
 * Holds the lookup tables that turn engine enum values into GL enums. The fixed tables are
 * constants indexed directly by the engine value, without a range check, so the order of entries
 * is part of their contract. Build fills the tables that differ between devices, from the level
 * and caps it is given, and must run before those members are read. Where an engine value has no
 * GL form the entry is kGlesInvalidEnum, which GL answers with an error instead of drawing with a
 * wrong state.
 */
#include "Runtime/GfxDevice/GLES/GlesTranslation.h"

// Both ends of the table, 0 and 8, mean that the test passes. Index 4 gives GL_LEQUAL.
const GLenum kGlesCompareFunction[9] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Entries 3 and 4 stop at the limits of the stencil range, while 6 and 7 wrap round.
const GLenum kGlesStencilOperation[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// The order is the engine's, not GL's: ordinary alpha blending, source alpha with one minus source
// alpha, is the pair 5 and 10.
const GLenum kGlesBlendFactor[11] = {GL_ZERO,      GL_ONE,       GL_DST_COLOR,           GL_SRC_COLOR,
                                     GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};

// Indices 0 to 4 are the basic equations, 5 to 20 have no GL form and 21 to 35 are the advanced
// equations, which GL takes only with KHR_blend_equation_advanced.
const GLenum kGlesBlendOperation[36] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    // The logical operations have no blend equation.
    kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum,
    kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum,
    kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum, kGlesInvalidEnum,
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR,
    GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR,
    GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR};

// GL's tessellation control and evaluation stages sit at 1 and 2, where GlslGpuProgramGLES passes
// its hull and domain texts.
const GLenum kGlesShaderStage[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};

const GLenum kGlesPrimitiveTopology[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGlesInvalidEnum, GL_LINES, GL_LINE_STRIP, GL_POINTS};

// Trilinear filtering blends two mipmap levels, so it has no entry in the row without mipmaps; a
// caller has to choose another filter there.
const GLenum kGlesMinFilter[2][3] = {{GL_NEAREST, GL_LINEAR, kGlesInvalidEnum},
                                     {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
// Magnification does not blend between mipmap levels, so trilinear falls back to GL_LINEAR.
const GLenum kGlesMagFilter[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLenum kGlesWrapMode[2] = {GL_REPEAT, GL_CLAMP_TO_EDGE};

const GLbitfield kGlesClearMask[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                      GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT};

const GLbitfield kGlesMemoryBarrier[13] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,    GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,   GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT};

// Must keep the order of GlesCapability, whose values are the indices: kGlesCapDepthTest is 6 and
// entry 6 is GL_DEPTH_TEST. A new capability needs an entry at the same place in both.
const GLenum kGlesCapabilityEnum[kGlesCapabilityCount] = {
    GL_BLEND,
    GL_COLOR_LOGIC_OP,
    GL_CULL_FACE,
    GL_DEBUG_OUTPUT_KHR,
    GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR,
    GL_DEPTH_CLAMP,
    GL_DEPTH_TEST,
    GL_DITHER,
    GL_FRAMEBUFFER_SRGB,
    GL_LINE_SMOOTH,
    GL_MULTISAMPLE,
    GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE,
    GL_POLYGON_OFFSET_POINT,
    GL_POLYGON_SMOOTH,
    GL_PRIMITIVE_RESTART,
    GL_PRIMITIVE_RESTART_FIXED_INDEX,
    GL_RASTERIZER_DISCARD,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_ALPHA_TO_ONE,
    GL_SAMPLE_COVERAGE,
    GL_SAMPLE_SHADING,
    GL_SAMPLE_MASK,
    GL_SCISSOR_TEST,
    GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS,
    GL_PROGRAM_POINT_SIZE,
    GL_ALPHA_TEST,
};

void GlesTranslation::Build(int level, bool has3DTextures, bool khrDebug, bool separateReadDrawFramebuffers)
{
    // Without separate targets both entries are GL_FRAMEBUFFER, so binding for reading also
    // replaces the framebuffer drawn to.
    framebufferTarget[0] = separateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    framebufferTarget[1] = separateReadDrawFramebuffers ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;

    textureDimension[0] = kGlesInvalidEnum;
    textureDimension[1] = kGlesInvalidEnum;
    textureDimension[2] = GL_TEXTURE_2D;
    textureDimension[3] = has3DTextures ? GL_TEXTURE_3D : kGlesInvalidEnum;
    textureDimension[4] = GL_TEXTURE_CUBE_MAP;

    vertexComponentType[0] = GL_FLOAT;
    // The OES half-float extension has its own enum value, different from the core GL_HALF_FLOAT,
    // so the two cannot stand in for each other.
    vertexComponentType[1] = level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    vertexComponentType[2] = GL_UNSIGNED_BYTE;
    vertexComponentType[3] = GL_BYTE;
    vertexComponentType[4] = GL_UNSIGNED_INT;

    // Listed in the order of GlesBufferTarget, whose values index bufferTarget.
    const GLenum buffers[kGlesBufferTargetCount] = {
        GL_ELEMENT_ARRAY_BUFFER,    GL_ARRAY_BUFFER,         GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
        GL_PIXEL_PACK_BUFFER,       GL_PIXEL_UNPACK_BUFFER,  GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
        GL_PARAMETER_BUFFER,        GL_QUERY_BUFFER,         GL_UNIFORM_BUFFER,    GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER,   GL_ATOMIC_COUNTER_BUFFER};
    for (int i = 0; i < kGlesBufferTargetCount; ++i)
        bufferTarget[i] = buffers[i];

    // Both label lists follow GlesObjectLabelType. They differ in the first six entries, buffer to
    // program pipeline, where the EXT extension has object enums of its own.
    const GLenum khrLabels[kGlesLabelTypeCount] = {GL_BUFFER, GL_SHADER, GL_PROGRAM, GL_VERTEX_ARRAY, GL_QUERY,
                                                   GL_PROGRAM_PIPELINE, GL_TRANSFORM_FEEDBACK, GL_SAMPLER, GL_TEXTURE,
                                                   GL_RENDERBUFFER, GL_FRAMEBUFFER};
    const GLenum extLabels[kGlesLabelTypeCount] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT,
                                                   GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT,
                                                   GL_PROGRAM_PIPELINE_OBJECT_EXT, GL_TRANSFORM_FEEDBACK, GL_SAMPLER,
                                                   GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER};
    for (int i = 0; i < kGlesLabelTypeCount; ++i)
        objectLabelType[i] = khrDebug ? khrLabels[i] : extLabels[i];
}
