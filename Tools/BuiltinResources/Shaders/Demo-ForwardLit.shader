// A lit test surface for the forward loop: the base pass draws the material colour times the main
// light's colour, and each additive pass adds the material colour times its light's colour, each times
// the light's shadow term (1 where nothing shades the surface, 1 - shadow strength where a caster
// does, fading out towards the shadow distance). Attenuation and the light direction are left out, so a
// picture of it is a plain sum of the lights. The shadow caster pass writes depth, pushed back by the
// light's bias, and for point lights the distance to the light packed into the colour.
Shader "Demo/Forward Lit" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
"
            }
            SubProgram "gles " {
"!!GLES
#define SHADOWS_DEPTH
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_DEPTH" }
            }
            SubProgram "gles " {
"!!GLES
#extension GL_EXT_shadow_samplers : require
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
            }
            SubProgram "gles " {
"!!GLES
#define SHADOWS_SCREEN
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_SCREEN" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_DEPTH
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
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
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_SCREEN
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_SCREEN" }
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
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
"
            }
            SubProgram "gles " {
"!!GLES
#define SHADOWS_DEPTH
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_DEPTH" }
            }
            SubProgram "gles " {
"!!GLES
#extension GL_EXT_shadow_samplers : require
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
            }
            SubProgram "gles " {
"!!GLES
#define SHADOWS_CUBE
varying highp vec4 v_ShadowCoord;
varying highp vec3 v_WorldPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 world = _Object2World * _glesVertex;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture2D(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_CUBE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_DEPTH
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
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
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_CUBE
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 quarn_World2Shadow;
out highp vec4 v_ShadowCoord;
out highp vec3 v_WorldPos;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 world = _Object2World * in_POSITION0;
    v_WorldPos = world.xyz;
#if defined(SHADOWS_SCREEN)
    v_ShadowCoord = gl_Position;
#else
    v_ShadowCoord = quarn_World2Shadow * world;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
in highp vec4 v_ShadowCoord;
in highp vec3 v_WorldPos;
layout(location = 0) out mediump vec4 fragColor;
float ShadowTerm()
{
#if defined(SHADOWS_CUBE)
    vec3 toPoint = v_WorldPos - _LightPositionRange.xyz;
    vec4 stored = texture(_ShadowMapTexture, toPoint);
    float distance = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = distance < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    float shadow = texture(_ShadowMapTexture, v_ShadowCoord.xy / v_ShadowCoord.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_NATIVE)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
#elif defined(SHADOWS_DEPTH)
    vec3 coord = v_ShadowCoord.xyz / v_ShadowCoord.w;
    float shadow = texture(_ShadowMapTexture, coord.xy).r < coord.z ? _LightShadowData.x : 1.0;
#else
    float shadow = 1.0;
#endif
    float fade = clamp(length(v_WorldPos - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
}
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb * ShadowTerm(), 1.0); }
#endif
" Keywords { "SHADOWS_CUBE" }
            }
        }
    }
    Pass {
        Tags { "LightMode" = "ShadowCaster" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying highp vec3 v_ToPoint;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 quarn_LightShadowBias;
uniform highp vec4 _LightPositionRange;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
#if !defined(SHADOWS_CUBE)
    gl_Position.z += quarn_LightShadowBias.x * gl_Position.w;
#endif
    v_ToPoint = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
void main()
{
#if defined(SHADOWS_CUBE)
    vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(v_ToPoint) * _LightPositionRange.w, 0.999));
    gl_FragColor = encoded - encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
#else
    gl_FragColor = vec4(0.0);
#endif
}
#endif
"
            }
            SubProgram "gles " {
"!!GLES
#define SHADOWS_CUBE
varying highp vec3 v_ToPoint;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 quarn_LightShadowBias;
uniform highp vec4 _LightPositionRange;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
#if !defined(SHADOWS_CUBE)
    gl_Position.z += quarn_LightShadowBias.x * gl_Position.w;
#endif
    v_ToPoint = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
void main()
{
#if defined(SHADOWS_CUBE)
    vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(v_ToPoint) * _LightPositionRange.w, 0.999));
    gl_FragColor = encoded - encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
#else
    gl_FragColor = vec4(0.0);
#endif
}
#endif
" Keywords { "SHADOWS_CUBE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 quarn_LightShadowBias;
uniform highp vec4 _LightPositionRange;
out highp vec3 v_ToPoint;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
#if !defined(SHADOWS_CUBE)
    gl_Position.z += quarn_LightShadowBias.x * gl_Position.w;
#endif
    v_ToPoint = (_Object2World * in_POSITION0).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
in highp vec3 v_ToPoint;
layout(location = 0) out highp vec4 fragColor;
void main()
{
#if defined(SHADOWS_CUBE)
    vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(v_ToPoint) * _LightPositionRange.w, 0.999));
    fragColor = encoded - encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
#else
    fragColor = vec4(0.0);
#endif
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SHADOWS_CUBE
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 quarn_LightShadowBias;
uniform highp vec4 _LightPositionRange;
out highp vec3 v_ToPoint;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
#if !defined(SHADOWS_CUBE)
    gl_Position.z += quarn_LightShadowBias.x * gl_Position.w;
#endif
    v_ToPoint = (_Object2World * in_POSITION0).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
in highp vec3 v_ToPoint;
layout(location = 0) out highp vec4 fragColor;
void main()
{
#if defined(SHADOWS_CUBE)
    vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(v_ToPoint) * _LightPositionRange.w, 0.999));
    fragColor = encoded - encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
#else
    fragColor = vec4(0.0);
#endif
}
#endif
" Keywords { "SHADOWS_CUBE" }
            }
        }
    }
}
}
