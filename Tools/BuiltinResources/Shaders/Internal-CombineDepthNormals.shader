// The deferred paths' depth-normals texture: each pixel's world normal from the base pass
// (_CameraNormalsTexture) turned into view space and packed into two channels (stereographic
// projection), and its depth from _CameraDepthTexture as a fraction of the far plane in two 8-bit
// channels, as the forward path's depth-normals texture holds them.
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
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
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
void main()
{
    highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, v_TexCoord).r + _ZBufferParams.y);
    highp vec3 world = texture2D(_CameraNormalsTexture, v_TexCoord).rgb * 2.0 - 1.0;
    highp vec3 n = normalize((_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0));
    const highp float scale = 1.7777;
    highp vec2 packedNormal = n.xy / (n.z + 1.0) / scale * 0.5 + 0.5;
    highp vec2 packedDepth = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.999));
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
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, v_TexCoord).r + _ZBufferParams.y);
    highp vec3 world = texture(_CameraNormalsTexture, v_TexCoord).rgb * 2.0 - 1.0;
    highp vec3 n = normalize((_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0));
    const highp float scale = 1.7777;
    highp vec2 packedNormal = n.xy / (n.z + 1.0) / scale * 0.5 + 0.5;
    highp vec2 packedDepth = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.999));
    packedDepth.x -= packedDepth.y / 255.0;
    fragColor = vec4(packedNormal, packedDepth);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
