// Immediate-mode bars: only the part of the turn about the centre the progress covers, scaled by the radial length and starting at the radial offset (turns from the top), clockwise (counter-clockwise when inverted). Colours come premultiplied by alpha and so does the texture's output.
// No depth test or write; drawn in GUI pixels.
Shader "Vitrane/Gui Radial Fill Premultiplied" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _Invert ("Invert", Float) = 0
    _Progress ("Progress", Float) = 1
    _RadialOffset ("Radial Offset", Float) = 0
    _RadialLength ("Radial Length", Float) = 1
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
    Lighting Off
    Cull Off
    ZWrite Off
    ZTest Always
    Blend One OneMinusSrcAlpha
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
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _Color;
uniform mediump float _Invert;
uniform mediump float _Progress;
uniform mediump float _RadialOffset;
uniform mediump float _RadialLength;
void main()
{
    mediump vec2 uv = v_TexCoord;
    // Turns clockwise from the top of the texture.
    float turn = fract(atan(uv.x - 0.5, uv.y - 0.5) / 6.2831853 + 1.0);
    float along = _Invert < 0.5 ? fract(turn - _RadialOffset + 1.0) : fract(_RadialOffset - turn + 1.0);
    float shown = step(along, _Progress * _RadialLength) * step(0.0001, _Progress);
    lowp vec4 tex = texture2D(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw);
    gl_FragColor = vec4(tex.rgb * tex.a, tex.a) * _Color * shown;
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
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _Color;
uniform mediump float _Invert;
uniform mediump float _Progress;
uniform mediump float _RadialOffset;
uniform mediump float _RadialLength;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    mediump vec2 uv = v_TexCoord;
    // Turns clockwise from the top of the texture.
    float turn = fract(atan(uv.x - 0.5, uv.y - 0.5) / 6.2831853 + 1.0);
    float along = _Invert < 0.5 ? fract(turn - _RadialOffset + 1.0) : fract(_RadialOffset - turn + 1.0);
    float shown = step(along, _Progress * _RadialLength) * step(0.0001, _Progress);
    lowp vec4 tex = texture(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw);
    fragColor = vec4(tex.rgb * tex.a, tex.a) * _Color * shown;
}
#endif
"
            }
        }
    }
}
}
