// One colour, unlit: the GI debug view's borders, boxes and lines.
Shader "Unlit/Color" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = _Color; }
#endif
"
            }
        }
    }
}
}
