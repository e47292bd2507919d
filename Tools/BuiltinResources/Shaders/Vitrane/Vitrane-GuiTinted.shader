// Immediate-mode bars: the texture times the tint. Alpha blended.
// No depth test or write; drawn in GUI pixels.
Shader "Vitrane/Gui Tinted" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
    Lighting Off
    Cull Off
    ZWrite Off
    ZTest Always
    Blend SrcAlpha OneMinusSrcAlpha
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
void main()
{
    mediump vec2 uv = v_TexCoord;
    lowp vec4 tex = texture2D(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw);
    gl_FragColor = tex * _Color;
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
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    mediump vec2 uv = v_TexCoord;
    lowp vec4 tex = texture(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw);
    fragColor = tex * _Color;
}
#endif
"
            }
        }
    }
}
}
