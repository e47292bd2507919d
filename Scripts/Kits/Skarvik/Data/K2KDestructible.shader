// Destructible sprites: the picture from _MainTex times the vertex colour, its alpha times the shape
// read from _AlphaTex at (uv - _AlphaOffset) * _AlphaScale. _Sharpness steepens the shape's edge
// around half alpha: 1 keeps the alpha image's own ramp, larger values cut the edge harder. Alpha
// blended, both sides drawn, no depth written. A game's data puts a material of this shader among
// its resources at "K2K/Destructible".
Shader "K2K/Destructible" {
Properties {
    [PerRendererData] _MainTex ("Main Texture", 2D) = "white" {}
    [PerRendererData] _AlphaTex ("Alpha Texture", 2D) = "white" {}
    [PerRendererData] _AlphaScale ("Alpha Scale", Vector) = (1, 1, 0, 0)
    [PerRendererData] _AlphaOffset ("Alpha Offset", Vector) = (0, 0, 0, 0)
    [PerRendererData] _Sharpness ("Sharpness", Float) = 1
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
    Cull Off
    ZWrite Off
    Blend SrcAlpha OneMinusSrcAlpha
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
void main()
{
    v_Color = _glesColor;
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _AlphaTex;
uniform mediump vec4 _AlphaScale;
uniform mediump vec4 _AlphaOffset;
uniform mediump float _Sharpness;
void main()
{
    lowp vec4 colour = texture2D(_MainTex, v_TexCoord) * v_Color;
    mediump float shape = texture2D(_AlphaTex, (v_TexCoord - _AlphaOffset.xy) * _AlphaScale.xy).a;
    shape = clamp((shape - 0.5) * _Sharpness + 0.5, 0.0, 1.0);
    gl_FragColor = vec4(colour.rgb, colour.a * shape);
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
void main()
{
    v_Color = in_COLOR0;
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _AlphaTex;
uniform mediump vec4 _AlphaScale;
uniform mediump vec4 _AlphaOffset;
uniform mediump float _Sharpness;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    lowp vec4 colour = texture(_MainTex, v_TexCoord) * v_Color;
    mediump float shape = texture(_AlphaTex, (v_TexCoord - _AlphaOffset.xy) * _AlphaScale.xy).a;
    shape = clamp((shape - 0.5) * _Sharpness + 0.5, 0.0, 1.0);
    fragColor = vec4(colour.rgb, colour.a * shape);
}
#endif
"
            }
        }
    }
}
}
