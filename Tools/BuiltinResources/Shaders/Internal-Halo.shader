// Halos: each halo's vertex colour times the render settings' falloff texture ("_HaloFalloff", its
// alpha), added over what is behind. The cones come in view space as one strip; depth is tested, so
// nearer geometry hides a halo, and never written.
Shader "Hidden/Internal-Halo" {
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Overlay" }
    Cull Off
    ZWrite Off
    Blend One One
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
uniform lowp sampler2D _HaloFalloff;
void main()
{
    gl_FragColor = v_Color * texture2D(_HaloFalloff, v_TexCoord).a;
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
uniform lowp sampler2D _HaloFalloff;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color * texture(_HaloFalloff, v_TexCoord).a;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
