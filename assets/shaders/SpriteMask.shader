#shader Sprites/Mask
#queue 3000
#blend alpha
#property _MainTex texture white
#vertex
#version 300 es
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform float _Cutoff;
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv);
    // Only texels above the cutoff leave a mark in the stencil.
    if (c.a <= _Cutoff) discard;
    o_color = c;
}
