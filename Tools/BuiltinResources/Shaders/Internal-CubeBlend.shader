// Blends two cubes at one mip level into the face being drawn: _TexA where _value is 0, _TexB where
// it is 1. A probe's finished refresh is copied into its texture with it (both inputs the same).
Shader "Hidden/CubeBlend" {
Properties {
    _TexA ("Cube A", Cube) = "black" {}
    _TexB ("Cube B", Cube) = "black" {}
    _value ("Blend", Float) = 0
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
uniform lowp samplerCube _TexA;
uniform lowp samplerCube _TexB;
uniform highp float _value;
uniform highp float _Level;
void main()
{
    gl_FragColor = mix(textureCube(_TexA, v_Direction, _Level), textureCube(_TexB, v_Direction, _Level), _value);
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
uniform lowp samplerCube _TexA;
uniform lowp samplerCube _TexB;
uniform highp float _value;
uniform highp float _Level;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = mix(textureLod(_TexA, v_Direction, _Level), textureLod(_TexB, v_Direction, _Level), _value);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
