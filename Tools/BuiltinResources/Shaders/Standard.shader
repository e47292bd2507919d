// The engine's standard surface: the colour times the texture, lit by the main light, and the meta pass
// the GI runtime draws a system's surfaces with. The meta pass places each vertex at its lightmap
// coordinates (quarn_MetaVertexControl: x the static, y the real-time lightmap coordinates, each with
// its scale-offset) and writes, as quarn_MetaFragmentControl asks, the albedo (boosted by
// quarn_OneOverOutputBoost, clamped to quarn_MaxOutputValue) or the emission as RGBM with multiplier 97,
// in linear colour (the colour is converted first unless quarn_UseLinearSpace is 1).
Shader "Standard" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
    _MainTex ("Albedo", 2D) = "white" {}
    _EmissionColor ("Emission", Color) = (0,0,0,1)
}
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
void main() { v_TexCoord = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform lowp sampler2D _MainTex;
void main() { gl_FragColor = vec4(texture2D(_MainTex, v_TexCoord).rgb * _Color.rgb * _LightColor0.rgb, 1.0); }
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main() { v_TexCoord = in_TEXCOORD0.xy; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform lowp sampler2D _MainTex;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, v_TexCoord).rgb * _Color.rgb * _LightColor0.rgb, 1.0); }
#endif
"
            }
        }
    }
    Pass {
        Name "META"
        Tags { "LightMode" = "Meta" }
        Cull Off
        ZWrite Off
        ZTest Always
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec4 _glesMultiTexCoord1;
attribute highp vec4 _glesMultiTexCoord2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp vec4 quarn_MetaVertexControl;
void main()
{
    highp vec2 staticUV = _glesMultiTexCoord1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw;
    highp vec2 dynamicUV = _glesMultiTexCoord2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
    highp vec2 uv = quarn_MetaVertexControl.x > 0.5 ? staticUV : dynamicUV;
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform lowp sampler2D _MainTex;
uniform highp vec4 quarn_MetaFragmentControl;
uniform highp float quarn_OneOverOutputBoost;
uniform highp float quarn_MaxOutputValue;
uniform highp float quarn_UseLinearSpace;
void main()
{
    vec4 result = vec4(0.0);
    if (quarn_MetaFragmentControl.x > 0.5)
    {
        vec3 albedo = texture2D(_MainTex, v_TexCoord).rgb * _Color.rgb;
        albedo = pow(max(albedo, vec3(0.0)), vec3(clamp(quarn_OneOverOutputBoost, 0.0, 1.0)));
        result = vec4(clamp(albedo, vec3(0.0), vec3(quarn_MaxOutputValue)), 1.0);
    }
    if (quarn_MetaFragmentControl.y > 0.5)
    {
        vec3 emission = max(_EmissionColor.rgb, vec3(0.0));
        if (quarn_UseLinearSpace < 0.5)
            emission = pow(emission, vec3(2.2));
        float m = clamp(max(max(emission.r, emission.g), max(emission.b, 0.000001)) / 97.0, 0.0, 1.0);
        m = ceil(m * 255.0) / 255.0;
        result = vec4(emission / (m * 97.0), m);
    }
    gl_FragColor = result;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_TEXCOORD0;
in highp vec4 in_TEXCOORD1;
in highp vec4 in_TEXCOORD2;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp vec4 quarn_MetaVertexControl;
void main()
{
    highp vec2 staticUV = in_TEXCOORD1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw;
    highp vec2 dynamicUV = in_TEXCOORD2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
    highp vec2 uv = quarn_MetaVertexControl.x > 0.5 ? staticUV : dynamicUV;
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in mediump vec2 v_TexCoord;
uniform lowp vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform lowp sampler2D _MainTex;
uniform highp vec4 quarn_MetaFragmentControl;
uniform highp float quarn_OneOverOutputBoost;
uniform highp float quarn_MaxOutputValue;
uniform highp float quarn_UseLinearSpace;
layout(location = 0) out highp vec4 fragColor;
void main()
{
    vec4 result = vec4(0.0);
    if (quarn_MetaFragmentControl.x > 0.5)
    {
        vec3 albedo = texture(_MainTex, v_TexCoord).rgb * _Color.rgb;
        albedo = pow(max(albedo, vec3(0.0)), vec3(clamp(quarn_OneOverOutputBoost, 0.0, 1.0)));
        result = vec4(clamp(albedo, vec3(0.0), vec3(quarn_MaxOutputValue)), 1.0);
    }
    if (quarn_MetaFragmentControl.y > 0.5)
    {
        vec3 emission = max(_EmissionColor.rgb, vec3(0.0));
        if (quarn_UseLinearSpace < 0.5)
            emission = pow(emission, vec3(2.2));
        float m = clamp(max(max(emission.r, emission.g), max(emission.b, 0.000001)) / 97.0, 0.0, 1.0);
        m = ceil(m * 255.0) / 255.0;
        result = vec4(emission / (m * 97.0), m);
    }
    fragColor = result;
}
#endif
"
            }
        }
    }
}
}
