// The error shader: whatever cannot be drawn with its own shader is drawn with this one, in flat
// magenta, so that the fault shows. One subshader without conditions, so that it runs everywhere.
//
// Like every built-in shader, each pass carries its GLSL in the vertex program, one SubProgram per
// device family: "gles " with GLSL ES 1.00 after the "!!GLES" marker, "gles3 " with GLSL ES 3.00
// after "!!GLES3". The text holds both stages in "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks, which
// the device links into one program.
Shader "Hidden/InternalErrorShader" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
"
            }
        }
    }
}
}
