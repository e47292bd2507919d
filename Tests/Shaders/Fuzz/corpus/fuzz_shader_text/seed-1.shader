Shader "Seed/Full" {
Properties { [HDR] _Color ("Color", Color) = (1,1,1,1) _MainTex ("Tex", 2D) = "white" { TexGen EyeLinear }
  _R ("R", Range (0, 1)) = 0.5 _F ("F", Float) = 1 _V ("V", Vector) = (1,2,3) }
Category { Tags { "Queue" = "Transparent" } ZWrite Off
SubShader { LOD 100 Name "base"
  Pass { Tags { LightMode = ForwardBase } Blend SrcAlpha OneMinusSrcAlpha, One Zero BlendOp Add ColorMask RGB0
    ZTest [_Z] Cull Back Offset -1, -1 AlphaTest Greater 0.5 Lighting On ColorMaterial AmbientAndDiffuse
    Material { Diffuse (1,1,1,1) Shininess [_R] } Fog { Mode Exp2 Density 0.1 Color [_Color] }
    Stencil { Ref 1 Comp Always Pass Replace ReadMask 255 }
    BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord0 }
    Program "vp" { SubProgram "gles3 " { Keywords { "A" "B" } Bind "vertex" Vertex Matrix 0 [quarn_MVP] Vector 4 [_Color]
      ConstBuffer "CB" 64 Vector 0 [_X] 3 BindCB "CB" 0 SetTexture 0 [_MainTex] 2D 0 "!!vp" } }
    Program "fp" { SubProgram "metal " { "m" } SubProgram { "any" } }
    SetTexture [_MainTex] { ConstantColor (1,0,0,1) Combine Texture * Primary Double, Texture Alpha }
  }
  UsePass "Other/PASS"
  GrabPass { "_Grab" }
} }
/* comment /* nested */ */
#LINE 10
Fallback "Diffuse"
}
