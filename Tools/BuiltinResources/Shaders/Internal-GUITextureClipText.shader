// Immediate GUI text: the glyphs' coverage from the font texture's alpha, the colour from the vertex
// colour, masked by the GUI clip texture like the clip shader's. Alpha blended, no depth.
Shader "Hidden/Internal-GUITextureClipText" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Text Color", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Overlay" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
    Lighting Off
    Cull Off
    ZWrite Off
    ZTest Always
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
varying mediump vec2 v_TexCoord;
varying highp vec2 v_ClipUV;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
void main()
{
    v_Color = _glesColor;
    v_TexCoord = _glesMultiTexCoord0.xy;
    v_ClipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
void main()
{
    gl_FragColor = vec4(v_Color.rgb, v_Color.a * texture2D(_MainTex, v_TexCoord).a * texture2D(_GUIClipTexture, v_ClipUV).a);
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 v_Color;
out mediump vec2 v_TexCoord;
out highp vec2 v_ClipUV;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
void main()
{
    v_Color = in_COLOR0;
    v_TexCoord = in_TEXCOORD0.xy;
    v_ClipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
in mediump vec2 v_TexCoord;
in highp vec2 v_ClipUV;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = vec4(v_Color.rgb, v_Color.a * texture(_MainTex, v_TexCoord).a * texture(_GUIClipTexture, v_ClipUV).a);
}
#endif
"
            }
        }
    }
}
}
