// The six-sided sky: one pass per cube face, in the order the sky cube draws its faces (+z, -z, +x,
// -x, +y, -y), each showing its own texture tinted by _Tint. Drawn behind everything, both sides,
// without writing depth.
Shader "Skybox/6 Sided" {
Properties {
    _Tint ("Tint Color", Color) = (1, 1, 1, 1)
    _FrontTex ("Front (+Z)", 2D) = "grey" {}
    _BackTex ("Back (-Z)", 2D) = "grey" {}
    _LeftTex ("Left (+X)", 2D) = "grey" {}
    _RightTex ("Right (-X)", 2D) = "grey" {}
    _UpTex ("Up (+Y)", 2D) = "grey" {}
    _DownTex ("Down (-Y)", 2D) = "grey" {}
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" "PreviewType" = "Skybox" }
    Cull Off
    ZWrite Off
    // 0: the +z face
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _FrontTex;
uniform lowp vec4 _Tint;
void main()
{
    gl_FragColor = texture2D(_FrontTex, v_TexCoord) * _Tint;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _FrontTex;
uniform lowp vec4 _Tint;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_FrontTex, v_TexCoord) * _Tint;
}
#endif
"
            }
        }
    }
    // 1: the -z face
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _BackTex;
uniform lowp vec4 _Tint;
void main()
{
    gl_FragColor = texture2D(_BackTex, v_TexCoord) * _Tint;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _BackTex;
uniform lowp vec4 _Tint;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_BackTex, v_TexCoord) * _Tint;
}
#endif
"
            }
        }
    }
    // 2: the +x face
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _LeftTex;
uniform lowp vec4 _Tint;
void main()
{
    gl_FragColor = texture2D(_LeftTex, v_TexCoord) * _Tint;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _LeftTex;
uniform lowp vec4 _Tint;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_LeftTex, v_TexCoord) * _Tint;
}
#endif
"
            }
        }
    }
    // 3: the -x face
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _RightTex;
uniform lowp vec4 _Tint;
void main()
{
    gl_FragColor = texture2D(_RightTex, v_TexCoord) * _Tint;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _RightTex;
uniform lowp vec4 _Tint;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_RightTex, v_TexCoord) * _Tint;
}
#endif
"
            }
        }
    }
    // 4: the +y face
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _UpTex;
uniform lowp vec4 _Tint;
void main()
{
    gl_FragColor = texture2D(_UpTex, v_TexCoord) * _Tint;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _UpTex;
uniform lowp vec4 _Tint;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_UpTex, v_TexCoord) * _Tint;
}
#endif
"
            }
        }
    }
    // 5: the -y face
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _DownTex;
uniform lowp vec4 _Tint;
void main()
{
    gl_FragColor = texture2D(_DownTex, v_TexCoord) * _Tint;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _DownTex;
uniform lowp vec4 _Tint;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_DownTex, v_TexCoord) * _Tint;
}
#endif
"
            }
        }
    }
}
}
