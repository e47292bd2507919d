// The clear shader: clears parts of the current target with a quad in the clear colour where the
// viewport does not cover the whole target, and on Metal every clear inside an open render pass.
// Pass k clears colour when k & 1, depth when k & 2 and stencil when k & 4. The depth test always
// passes, and the quad lies on the far plane, so cleared depth reads as the far end of the depth
// range; cleared stencil reads 0. The first subshader has the GLSL ES 1.00 and 3.00 programs (one
// text for both stages); the second the Metal vertex and fragment functions. Each device keeps the
// subshader it can draw and drops the other.
Shader "Hidden/InternalClear" {
SubShader {
    ZTest Always
    Cull Off
    // 0: nothing
    Pass {
        ColorMask 0
        ZWrite Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
    // 1: colour
    Pass {
        ColorMask RGBA
        ZWrite Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
    // 2: depth
    Pass {
        ColorMask 0
        ZWrite On
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
    // 3: colour, depth
    Pass {
        ColorMask RGBA
        ZWrite On
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
    // 4: stencil
    Pass {
        ColorMask 0
        ZWrite Off
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
    // 5: colour, stencil
    Pass {
        ColorMask RGBA
        ZWrite Off
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
    // 6: depth, stencil
    Pass {
        ColorMask 0
        ZWrite On
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
    // 7: colour, depth, stencil
    Pass {
        ColorMask RGBA
        ZWrite On
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z = gl_Position.w;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
}
SubShader {
    // Metal: a vertex and a fragment function per pass, with the same state as above.
    ZTest Always
    Cull Off
    // 0: nothing
    Pass {
        ColorMask 0
        ZWrite Off
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
    // 1: colour
    Pass {
        ColorMask RGBA
        ZWrite Off
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
    // 2: depth
    Pass {
        ColorMask 0
        ZWrite On
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
    // 3: colour, depth
    Pass {
        ColorMask RGBA
        ZWrite On
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
    // 4: stencil
    Pass {
        ColorMask 0
        ZWrite Off
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
    // 5: colour, stencil
    Pass {
        ColorMask RGBA
        ZWrite Off
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
    // 6: depth, stencil
    Pass {
        ColorMask 0
        ZWrite On
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
    // 7: colour, depth, stencil
    Pass {
        ColorMask RGBA
        ZWrite On
        Stencil { Ref 0 Comp Always Pass Zero }
        Program "vp" {
            SubProgram "metal " {
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.gl_Position.z = _mtl_o.gl_Position.w;
  return _mtl_o;
}
"
                Bind "vertex" Vertex
                Bind "color" Color
                ConstBuffer "$Globals" 64
                Matrix 0 [glstate_matrix_mvp]
            }
        }
        Program "fp" {
            SubProgram "metal " {
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
            }
        }
    }
}
}
