// The cubemap sky: the sky sphere's vertices carry their direction as texture coordinate, which looks
// the cubemap up; tinted by _Tint, drawn behind everything without writing depth.
Shader "Skybox/Cubemap" {
Properties {
    _Tint ("Tint Color", Color) = (1, 1, 1, 1)
    _Tex ("Cubemap", Cube) = "grey" {}
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" "PreviewType" = "Skybox" }
    Cull Off
    ZWrite Off
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec3 v_Direction;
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
uniform lowp samplerCube _Tex;
uniform lowp vec4 _Tint;
void main()
{
    gl_FragColor = textureCube(_Tex, v_Direction) * _Tint;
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
out mediump vec3 v_Direction;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Direction = in_TEXCOORD0.xyz;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec3 v_Direction;
uniform lowp samplerCube _Tex;
uniform lowp vec4 _Tint;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_Tex, v_Direction) * _Tint;
}
#endif
"
            }
        }
    }
}
}
