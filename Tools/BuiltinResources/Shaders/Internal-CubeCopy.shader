// Copies one mip level of a cube into the face being drawn: the face's quad carries the cube
// direction of each corner as texture coordinate, _Level picks the (possibly fractional) source level.
// The probe convolution moves levels between its two textures with it.
Shader "Hidden/CubeCopy" {
Properties {
    _MainTex ("Cube", Cube) = "black" {}
    _Level ("Level", Float) = 0
}
SubShader {
    Pass {
        ZTest Always
        ZWrite Off
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying highp vec3 v_Direction;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Direction = _glesMultiTexCoord0.xyz;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp samplerCube _MainTex;
uniform highp float _Level;
void main()
{
    // Without explicit levels in ES 2 fragment shaders the bias comes closest.
    gl_FragColor = textureCube(_MainTex, v_Direction, _Level);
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
out highp vec3 v_Direction;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Direction = in_TEXCOORD0.xyz;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Direction;
uniform lowp samplerCube _MainTex;
uniform highp float _Level;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = textureLod(_MainTex, v_Direction, _Level);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
