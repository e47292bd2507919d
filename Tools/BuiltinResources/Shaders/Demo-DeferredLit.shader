// A lit test surface for the deferred paths; each light adds colour x light colour x N.L x falloff.
// Deferred lighting: the base pass writes the world normal, the final pass draws colour x (the light
// buffer's light + quarn_Ambient), the buffer holding 2^-light as cameras without HDR keep it and the
// light itself with HDR (QUARN_HDR_ON).
// Deferred shading: the deferred pass writes the colour as albedo into _CameraGBufferTexture0, no
// specular, the world normal into _CameraGBufferTexture2 and the ambient light quarn_Ambient x colour
// into _CameraGBufferTexture3, as 2^-light without HDR, as it stands with HDR. Devices without deferred passes drop that pass; the forward pass draws the
// plain colour; the shadow caster pass is the forward test surface's.
Shader "Demo/Deferred Lit" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "PrePassBase" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec3 v_Normal;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_Normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = vec4(normalize(v_Normal) * 0.5 + 0.5, 0.0);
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
out mediump vec3 v_Normal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_Normal = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec3 v_Normal;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = vec4(normalize(v_Normal) * 0.5 + 0.5, 0.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode" = "PrePassFinal" }
        ZWrite Off
        ZTest LEqual
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying highp vec4 v_ScreenPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform mediump vec4 quarn_Ambient;
uniform highp sampler2D _LightBuffer;
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
#ifdef QUARN_HDR_ON
    mediump vec3 light = texture2D(_LightBuffer, uv).rgb;
#else
    mediump vec3 light = -log2(texture2D(_LightBuffer, uv).rgb);
#endif
    gl_FragColor = vec4(_Color.rgb * (light + quarn_Ambient.rgb), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
"!!GLES
#define QUARN_HDR_ON
varying highp vec4 v_ScreenPos;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_ScreenPos = gl_Position;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform mediump vec4 quarn_Ambient;
uniform highp sampler2D _LightBuffer;
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
#ifdef QUARN_HDR_ON
    mediump vec3 light = texture2D(_LightBuffer, uv).rgb;
#else
    mediump vec3 light = -log2(texture2D(_LightBuffer, uv).rgb);
#endif
    gl_FragColor = vec4(_Color.rgb * (light + quarn_Ambient.rgb), 1.0);
}
#endif
" Keywords { "QUARN_HDR_ON" }
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 v_ScreenPos;
uniform lowp vec4 _Color;
uniform mediump vec4 quarn_Ambient;
uniform highp sampler2D _LightBuffer;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
#ifdef QUARN_HDR_ON
    mediump vec3 light = texture(_LightBuffer, uv).rgb;
#else
    mediump vec3 light = -log2(texture(_LightBuffer, uv).rgb);
#endif
    fragColor = vec4(_Color.rgb * (light + quarn_Ambient.rgb), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define QUARN_HDR_ON
#ifdef VERTEX
in highp vec4 in_POSITION0;
out highp vec4 v_ScreenPos;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_ScreenPos = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 v_ScreenPos;
uniform lowp vec4 _Color;
uniform mediump vec4 quarn_Ambient;
uniform highp sampler2D _LightBuffer;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = v_ScreenPos.xy / v_ScreenPos.w * 0.5 + 0.5;
#ifdef QUARN_HDR_ON
    mediump vec3 light = texture(_LightBuffer, uv).rgb;
#else
    mediump vec3 light = -log2(texture(_LightBuffer, uv).rgb);
#endif
    fragColor = vec4(_Color.rgb * (light + quarn_Ambient.rgb), 1.0);
}
#endif
" Keywords { "QUARN_HDR_ON" }
            }
        }
    }
    Pass {
        Tags { "LightMode" = "Deferred" }
        Program "vp" {
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 v_Normal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_Normal = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec3 v_Normal;
uniform lowp vec4 _Color;
uniform mediump vec4 quarn_Ambient;
layout(location = 0) out mediump vec4 gbuffer0;
layout(location = 1) out mediump vec4 gbuffer1;
layout(location = 2) out mediump vec4 gbuffer2;
layout(location = 3) out mediump vec4 gbuffer3;
void main()
{
    gbuffer0 = vec4(_Color.rgb, 1.0);
    gbuffer1 = vec4(0.0);
    gbuffer2 = vec4(normalize(v_Normal) * 0.5 + 0.5, 1.0);
#ifdef QUARN_HDR_ON
    gbuffer3 = vec4(quarn_Ambient.rgb * _Color.rgb, 1.0);
#else
    gbuffer3 = vec4(exp2(-(quarn_Ambient.rgb * _Color.rgb)), 1.0);
#endif
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#define QUARN_HDR_ON
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 v_Normal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    v_Normal = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec3 v_Normal;
uniform lowp vec4 _Color;
uniform mediump vec4 quarn_Ambient;
layout(location = 0) out mediump vec4 gbuffer0;
layout(location = 1) out mediump vec4 gbuffer1;
layout(location = 2) out mediump vec4 gbuffer2;
layout(location = 3) out mediump vec4 gbuffer3;
void main()
{
    gbuffer0 = vec4(_Color.rgb, 1.0);
    gbuffer1 = vec4(0.0);
    gbuffer2 = vec4(normalize(v_Normal) * 0.5 + 0.5, 1.0);
#ifdef QUARN_HDR_ON
    gbuffer3 = vec4(quarn_Ambient.rgb * _Color.rgb, 1.0);
#else
    gbuffer3 = vec4(exp2(-(quarn_Ambient.rgb * _Color.rgb)), 1.0);
#endif
}
#endif
" Keywords { "QUARN_HDR_ON" }
            }
        }
    }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main()
{
    gl_FragColor = _Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = _Color;
}
#endif
"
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
Fallback Off
}
