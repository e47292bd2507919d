// The camera's depth-normals texture, drawn as a replacement shader keyed on "RenderType": opaque
// geometry writes its view-space normal, packed into two channels (stereographic projection), and its
// view depth as a fraction of the far plane, packed into two 8-bit channels. Other render types have
// no subshader here, so they are not drawn into the texture.
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying highp vec4 v_NormalDepth;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_NormalDepth.xyz = (glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz;
    v_NormalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
void main()
{
    vec3 n = normalize(v_NormalDepth.xyz);
    const float scale = 1.7777;
    vec2 packedNormal = n.xy / (n.z + 1.0) / scale * 0.5 + 0.5;
    vec2 packedDepth = fract(vec2(1.0, 255.0) * clamp(v_NormalDepth.w, 0.0, 0.999));
    packedDepth.x -= packedDepth.y / 255.0;
    gl_FragColor = vec4(packedNormal, packedDepth);
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec4 v_NormalDepth;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_NormalDepth.xyz = (glstate_matrix_invtrans_modelview0 * vec4(in_NORMAL0, 0.0)).xyz;
    v_NormalDepth.w = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 v_NormalDepth;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    vec3 n = normalize(v_NormalDepth.xyz);
    const float scale = 1.7777;
    vec2 packedNormal = n.xy / (n.z + 1.0) / scale * 0.5 + 0.5;
    vec2 packedDepth = fract(vec2(1.0, 255.0) * clamp(v_NormalDepth.w, 0.0, 0.999));
    packedDepth.x -= packedDepth.y / 255.0;
    fragColor = vec4(packedNormal, packedDepth);
}
#endif
"
            }
        }
    }
}
}
