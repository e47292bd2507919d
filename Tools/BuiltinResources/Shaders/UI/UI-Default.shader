// UI graphics: _MainTex times the vertex colour times _Color, alpha blended. Masks drive the stencil
// and colour-mask properties; the canvas sets the depth test through quarn_GUIZTestMode.
Shader "UI/Default" {
Properties {
    [PerRendererData] _MainTex ("Sprite Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _StencilComp ("Stencil Comparison", Float) = 8
    _Stencil ("Stencil ID", Float) = 0
    _StencilOp ("Stencil Operation", Float) = 0
    _StencilWriteMask ("Stencil Write Mask", Float) = 255
    _StencilReadMask ("Stencil Read Mask", Float) = 255
    _ColorMask ("Color Mask", Float) = 15
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" "IgnoreProjector" = "True" "CanUseSpriteAtlas" = "True" }
    Stencil {
        Ref [_Stencil]
        Comp [_StencilComp]
        Pass [_StencilOp]
        ReadMask [_StencilReadMask]
        WriteMask [_StencilWriteMask]
    }
    Cull Off
    Lighting Off
    ZWrite Off
    ZTest [quarn_GUIZTestMode]
    Blend SrcAlpha OneMinusSrcAlpha
    ColorMask [_ColorMask]
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
void main()
{
    v_Color = _glesColor * _Color;
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
void main()
{
    gl_FragColor = texture2D(_MainTex, v_TexCoord) * v_Color;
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
in highp vec4 in_TEXCOORD0;
out lowp vec4 v_Color;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
void main()
{
    v_Color = in_COLOR0 * _Color;
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _MainTex;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, v_TexCoord) * v_Color;
}
#endif
"
            }
        }
    }
}
}
