// The demo's opaque sprites, for sprite GUI pictures that hide what is behind them (the selection
// screen's striped background bands): the texture as it is, without the sprite's tint and without
// blending, both sides drawn, no depth test or write. A software rasteriser fills a screen of it in a
// good part less time than of the sprite GUI's blended, tinted drawing. It stays in the transparent
// queue, beside the sprite GUI's own shaders, so that a panel's sub-meshes keep their order.
Shader "Demo/Opaque Sprite" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Opaque" "IgnoreProjector" = "True" }
    Lighting Off
    Cull Off
    ZWrite Off
    ZTest Always
    Blend Off
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying mediump vec2 v_TexCoord;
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
precision mediump float;
uniform lowp sampler2D _MainTex;
void main()
{
    gl_FragColor = texture2D(_MainTex, v_TexCoord);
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
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_TexCoord = in_TEXCOORD0.xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _MainTex;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, v_TexCoord);
}
#endif
"
            }
        }
    }
}
}
