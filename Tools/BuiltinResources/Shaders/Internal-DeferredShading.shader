// The deferred shading path's lighting: pass 0 draws one light over the G-buffer (the scene's depth,
// albedo in _CameraGBufferTexture0, the normal in _CameraGBufferTexture2), adding albedo x light colour
// x N.L x falloff (x the cookie for spot lights) into the lighting target; without HDR the target
// holds 2^-lighting and lights multiply in. Pass 1 copies the lighting of the deferred pixels (the
// stencil's _StencilNonBackground bit) into the camera's target, decoding it.
Shader "Hidden/Internal-DeferredShading" {
Properties {
    _LightTexture0 ("", 2D) = "" {}
    _LightTextureB0 ("", 2D) = "" {}
    _ShadowMapTexture ("", any) = "" {}
    _SrcBlend ("", Float) = 1
    _DstBlend ("", Float) = 1
}
SubShader {
    Pass {
        ZWrite Off
        Blend [_SrcBlend] [_DstBlend]
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#define POINT
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "POINT" }
            }
            SubProgram "gles " {
"!!GLES
#define POINT
#define SHADOWS_CUBE
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "POINT" "SHADOWS_CUBE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define POINT
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "POINT" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define POINT
#define SHADOWS_CUBE
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "POINT" "SHADOWS_CUBE" }
            }
            SubProgram "gles " {
"!!GLES
#define POINT
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "POINT_COOKIE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define POINT
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "POINT_COOKIE" }
            }
            SubProgram "gles " {
"!!GLES
#define SPOT
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "SPOT" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SPOT
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "SPOT" }
            }
            SubProgram "gles " {
"!!GLES
#define SPOT
#define SHADOWS_DEPTH
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "SPOT" "SHADOWS_DEPTH" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SPOT
#define SHADOWS_DEPTH
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "SPOT" "SHADOWS_DEPTH" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
            }
            SubProgram "gles " {
"!!GLES
#define DIRECTIONAL
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define DIRECTIONAL
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL" }
            }
            SubProgram "gles " {
"!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
            }
            SubProgram "gles " {
"!!GLES
#define DIRECTIONAL
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL_COOKIE" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define DIRECTIONAL
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL_COOKIE" }
            }
            SubProgram "gles " {
"!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_Ray;
varying highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c));
#else
    highp float shadow = texture2D(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture2D(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture2D(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    gl_FragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 v_Ray;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
    // A quad's corners carry the camera-space point they cover; a volume's vertices are turned into
    // camera space with z forward.
    highp vec3 volume = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);
    v_Ray = mix(volume, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 v_Ray;
in highp vec4 v_ScreenPos;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 quarn_ShadowFadeCenterAndType;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#elif defined(SHADOWS_NATIVE)
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 quarn_World2Shadow;
#endif
uniform highp float _DstBlend;
layout(location = 0) out mediump vec4 fragColor;
// The engine's falloff over the squared distance in units of the range.
highp float Falloff(highp float x)
{
    highp float value = 1.0 / (1.0 + 25.0 * x);
    return x < 0.64 ? value : (x > 1.0 ? 0.0 : value * (1.0 - (x - 0.64) / 0.36));
}
// 1 where the light reaches the point, 1 - strength where a caster shades it, fading out towards
// the shadow distance.
highp float ShadowTerm(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_CUBE)
    // The cube map holds each direction's nearest caster distance in units of the range.
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toPoint);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float shadow = nearest < length(toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
#elif defined(SHADOWS_SCREEN)
    highp float shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = quarn_World2Shadow * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_NATIVE)
    highp float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
#else
    highp float shadow = texture(_ShadowMapTexture, c.xy).r < c.z ? _LightShadowData.x : 1.0;
#endif
#else
    highp float shadow = 1.0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    highp float fade = clamp(length(world - quarn_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(shadow, 1.0, fade);
#else
    return shadow;
#endif
}
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = v_Ray * (eye / v_Ray.z);
    highp vec3 world = (_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#if defined(DIRECTIONAL)
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 offset = _LightPos.xyz - world;
    highp vec3 toLight = normalize(offset);
    highp float atten = Falloff(dot(offset, offset) * _LightPos.w);
#endif
#if defined(SPOT)
    // The cookie matrix is a projection looking along the light: w is minus the distance ahead of it.
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= cookie.w < 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    atten *= ShadowTerm(world, uv);
    mediump vec3 light = albedo * _LightColor.rgb * max(dot(normal, toLight), 0.0) * atten;
    // Without HDR lights multiply into the target (destination colour, zero): each stores 2^-light.
    fragColor = _DstBlend < 0.5 ? vec4(exp2(-light), 1.0) : vec4(light, 1.0);
}
#endif
" Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
            }
        }
    }
    Pass {
        ZTest Always
        ZWrite Off
        Cull Off
        Stencil {
            Ref [_StencilNonBackground]
            ReadMask [_StencilNonBackground]
            Comp Equal
        }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 v_TexCoord;
uniform highp sampler2D _LightBuffer;
void main()
{
    gl_FragColor = vec4(-log2(texture2D(_LightBuffer, v_TexCoord).rgb), 1.0);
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
out highp vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec2 v_TexCoord;
uniform highp sampler2D _LightBuffer;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = vec4(-log2(texture(_LightBuffer, v_TexCoord).rgb), 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
