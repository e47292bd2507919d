// Screen-space GUI textures and immediate GUI quads without a material of their own: the texture times
// twice the vertex colour, so that the neutral colour 0.5 shows the texture as it is. Alpha blended over
// everything drawn before, no depth.
Shader "Hidden/Internal-GUITexture" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Overlay" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
    Lighting Off
    Cull Off
    ZWrite Off
    ZTest Always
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
uniform highp vec4 _MainTex_ST;
void main()
{
    v_Color = _glesColor;
    v_TexCoord = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
void main()
{
    gl_FragColor = 2.0 * v_Color * texture2D(_MainTex, v_TexCoord);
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
uniform highp vec4 _MainTex_ST;
void main()
{
    v_Color = in_COLOR0;
    v_TexCoord = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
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
    fragColor = 2.0 * v_Color * texture(_MainTex, v_TexCoord);
}
#endif
"
            }
        }
    }
}
}
