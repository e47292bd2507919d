// A renderer's lightmap UV layout as lines: each vertex placed at its lightmap coordinates with their
// scale-offset (the static ones with _StaticUV1, else the real-time ones), in one colour.
Shader "Hidden/GIDebug/UV1sAsPositions" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
    _StaticUV1 ("Static UV1", Float) = 0
}
SubShader {
    Tags { "Queue" = "Overlay" }
    Pass {
        ZTest Always
        ZWrite Off
        Cull Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute highp vec4 _glesMultiTexCoord1;
attribute highp vec4 _glesMultiTexCoord2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp float _StaticUV1;
void main()
{
    highp vec2 staticUV = _glesMultiTexCoord1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw;
    highp vec2 dynamicUV = _glesMultiTexCoord2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(_StaticUV1 > 0.5 ? staticUV : dynamicUV, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_TEXCOORD1;
in highp vec4 in_TEXCOORD2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp float _StaticUV1;
void main()
{
    highp vec2 staticUV = in_TEXCOORD1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw;
    highp vec2 dynamicUV = in_TEXCOORD2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(_StaticUV1 > 0.5 ? staticUV : dynamicUV, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = _Color; }
#endif
"
            }
        }
    }
}
}
