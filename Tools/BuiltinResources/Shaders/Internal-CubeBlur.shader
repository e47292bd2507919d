// One level of a probe's blur chain: each texel of the face being drawn averages a square of the
// level above around its direction (_Texel: one texel of the level written, _Radius its half width in
// texels, _Scale a widening factor).
Shader "Hidden/CubeBlur" {
Properties {
    _MainTex ("Cube", Cube) = "black" {}
    _Texel ("Texel", Float) = 0.0078125
    _Level ("Level", Float) = 0
    _Scale ("Scale", Float) = 1
    _Radius ("Radius", Float) = 3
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
uniform highp float _Texel;
uniform highp float _Level;
uniform highp float _Scale;
uniform highp float _Radius;
void main()
{
    // Nine taps over a square around the direction in the plane across it, _Radius texels of the
    // level being written wide, from the level above.
    highp vec3 d = normalize(v_Direction);
    highp vec3 a = abs(d);
    highp vec3 side = a.x > a.y && a.x > a.z ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 u = normalize(cross(side, d));
    highp vec3 v = cross(d, u);
    highp float step = 2.0 * _Texel * _Radius * _Scale / 3.0;
    mediump vec4 sum = vec4(0.0);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += textureCube(_MainTex, d + (float(i) * u + float(j) * v) * step, _Level);
    gl_FragColor = sum / 9.0;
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
uniform highp float _Texel;
uniform highp float _Level;
uniform highp float _Scale;
uniform highp float _Radius;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    // Nine taps over a square around the direction in the plane across it, _Radius texels of the
    // level being written wide, from the level above.
    highp vec3 d = normalize(v_Direction);
    highp vec3 a = abs(d);
    highp vec3 side = a.x > a.y && a.x > a.z ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 u = normalize(cross(side, d));
    highp vec3 v = cross(d, u);
    highp float step = 2.0 * _Texel * _Radius * _Scale / 3.0;
    mediump vec4 sum = vec4(0.0);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += textureLod(_MainTex, d + (float(i) * u + float(j) * v) * step, _Level);
    fragColor = sum / 9.0;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
