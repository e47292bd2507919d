// The screen-space shadow mask of a directional light: for each pixel of the camera's depth texture the
// world point is rebuilt from the corner ray (in the normals) and the depth, the cascade that covers it is
// chosen (by split sphere with stable fit, else by view depth), and its shadow-map sample is written as the
// shadow term, faded out towards the shadow distance.
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties { _ShadowMapTexture ("", 2D) = "white" {} }
SubShader {
    Pass {
        ZWrite Off
        ZTest Always
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#define SHADOWS_DEPTH
varying highp vec2 v_TexCoord;
varying highp vec3 v_Ray;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    v_Ray = _glesNormal;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
void main()
{
    highp float depth = texture2D(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    gl_FragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" }
            }
            SubProgram "gles " {
"!!GLES
#extension GL_EXT_shadow_samplers : require
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
varying highp vec2 v_TexCoord;
varying highp vec3 v_Ray;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    v_Ray = _glesNormal;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
void main()
{
    highp float depth = texture2D(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    gl_FragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
            }
            SubProgram "gles " {
"!!GLES
#define SHADOWS_DEPTH
#define SHADOWS_SPLIT_SPHERES
varying highp vec2 v_TexCoord;
varying highp vec3 v_Ray;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    v_Ray = _glesNormal;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
void main()
{
    highp float depth = texture2D(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    gl_FragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" }
            }
            SubProgram "gles " {
"!!GLES
#extension GL_EXT_shadow_samplers : require
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#define SHADOWS_SPLIT_SPHERES
varying highp vec2 v_TexCoord;
varying highp vec3 v_Ray;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    v_Ray = _glesNormal;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
void main()
{
    highp float depth = texture2D(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    gl_FragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SPLIT_SPHERES" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_DEPTH
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec3 in_NORMAL0;
out highp vec2 v_TexCoord;
out highp vec3 v_Ray;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    v_Ray = in_NORMAL0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec2 v_TexCoord;
in highp vec3 v_Ray;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    fragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec3 in_NORMAL0;
out highp vec2 v_TexCoord;
out highp vec3 v_Ray;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    v_Ray = in_NORMAL0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec2 v_TexCoord;
in highp vec3 v_Ray;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    fragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_DEPTH
#define SHADOWS_SPLIT_SPHERES
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec3 in_NORMAL0;
out highp vec2 v_TexCoord;
out highp vec3 v_Ray;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    v_Ray = in_NORMAL0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec2 v_TexCoord;
in highp vec3 v_Ray;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    fragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#define SHADOWS_SPLIT_SPHERES
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec3 in_NORMAL0;
out highp vec2 v_TexCoord;
out highp vec3 v_Ray;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    v_Ray = in_NORMAL0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec2 v_TexCoord;
in highp vec3 v_Ray;
#if defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 quarn_World2Shadow0;
uniform highp mat4 quarn_World2Shadow1;
uniform highp mat4 quarn_World2Shadow2;
uniform highp mat4 quarn_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 quarn_ShadowSplitSpheres0;
uniform highp vec4 quarn_ShadowSplitSpheres1;
uniform highp vec4 quarn_ShadowSplitSpheres2;
uniform highp vec4 quarn_ShadowSplitSpheres3;
uniform highp vec4 quarn_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
// Which cascade covers the point: the first split sphere that holds it, or the view-depth slice.
highp vec4 CascadeWeights(highp vec3 world, highp float viewDepth)
{
#if defined(SHADOWS_SPLIT_SPHERES)
    highp vec3 d0 = world - quarn_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - quarn_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - quarn_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - quarn_ShadowSplitSpheres3.xyz;
    highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
    highp vec4 weights = vec4(lessThan(distances, quarn_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
    return weights;
#else
    highp vec4 near = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear));
    highp vec4 far = vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    return near * far;
#endif
}
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, v_TexCoord).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = v_Ray * linear01;
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 weights = CascadeWeights(world, view.z);
    highp vec4 coord = (quarn_World2Shadow0 * vec4(world, 1.0)) * weights.x + (quarn_World2Shadow1 * vec4(world, 1.0)) * weights.y +
                       (quarn_World2Shadow2 * vec4(world, 1.0)) * weights.z + (quarn_World2Shadow3 * vec4(world, 1.0)) * weights.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz));
#else
    highp float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#endif
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    fragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SPLIT_SPHERES" }
            }
        }
    }
}
Fallback Off
}
