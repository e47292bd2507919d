// Copies _MainTex onto the target as it is: full-screen blits and image filters draw their quad with
// it. No blending, no depth test, nothing culled.
Shader "Hidden/BlitCopy" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always
        ZWrite Off
        Cull Off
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
void main()
{
    gl_FragColor = texture2D(_MainTex, v_TexCoord);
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
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, v_TexCoord);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
