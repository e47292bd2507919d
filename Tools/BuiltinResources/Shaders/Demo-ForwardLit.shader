// A lit test surface for the forward loop: the base pass draws the material colour times the main
// light's colour, and each additive pass adds the material colour times its light's colour.
// Attenuation and the light direction are left out, so a picture of it is a plain sum of the lights.
Shader "Demo/Forward Lit" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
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
uniform lowp vec4 _LightColor0;
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb, 1.0); }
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
uniform lowp vec4 _LightColor0;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb, 1.0); }
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode" = "ForwardAdd" }
        Blend One One
        ZWrite Off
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
uniform lowp vec4 _LightColor0;
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb, 1.0); }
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
uniform lowp vec4 _LightColor0;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb, 1.0); }
#endif
"
            }
        }
    }
}
}
