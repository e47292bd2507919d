// The GI debug view's texture: sampled at the quad's coordinates (or, with _StaticUV1, at the static
// lightmap coordinates with their scale-offset), RGBM decoded when _Decode_HDR.x is above 0 (colour
// times alpha times x) and, with _ConvertToLinearSpace, brought from linear values to the gamma-space
// target.
Shader "Hidden/GIDebug/TextureUV" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _StaticUV1 ("Static UV1", Float) = 0
    _Decode_HDR ("Decode", Vector) = (-1,1,0,0)
    _ConvertToLinearSpace ("Convert", Float) = 0
}
SubShader {
    Tags { "Queue" = "Overlay" }
    Pass {
        ZTest Always
        ZWrite Off
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying highp vec2 v_TexCoord;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp float _StaticUV1;
void main()
{
    highp vec2 staticUV = _glesMultiTexCoord1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw;
    v_TexCoord = _StaticUV1 > 0.5 ? staticUV : _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
void main()
{
    highp vec4 texel = texture2D(_MainTex, v_TexCoord);
    highp vec3 colour = _Decode_HDR.x > 0.0 ? texel.rgb * texel.a * _Decode_HDR.x : texel.rgb;
    if (_ConvertToLinearSpace > 0.5)
        colour = pow(max(colour, vec3(0.0)), vec3(1.0 / 2.2));
    gl_FragColor = vec4(colour, 1.0);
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
in highp vec4 in_TEXCOORD1;
out highp vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp float _StaticUV1;
void main()
{
    highp vec2 staticUV = in_TEXCOORD1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw;
    v_TexCoord = _StaticUV1 > 0.5 ? staticUV : in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec2 v_TexCoord;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
layout(location = 0) out highp vec4 fragColor;
void main()
{
    highp vec4 texel = texture(_MainTex, v_TexCoord);
    highp vec3 colour = _Decode_HDR.x > 0.0 ? texel.rgb * texel.a * _Decode_HDR.x : texel.rgb;
    if (_ConvertToLinearSpace > 0.5)
        colour = pow(max(colour, vec3(0.0)), vec3(1.0 / 2.2));
    fragColor = vec4(colour, 1.0);
}
#endif
"
            }
        }
    }
}
}
