// Immediate drawing (lines, quads and triangles given vertex by vertex): each vertex's colour, alpha
// blended, both sides drawn, depth tested but not written.
Shader "Hidden/Internal-Colored" {
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        ZWrite Off
        Cull Off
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
}
