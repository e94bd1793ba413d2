#shader Particles/Default
#queue 3000
#blend alpha
#property _MainTex texture white
#property _TintColor color 1 1 1 1
#vertex
#version 300 es
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv;
uniform mat4 u_viewProjection;
uniform vec4 _TintColor;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color * _TintColor;
    v_uv = a_uv;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() {
    // A soft round dot when the texture is plain white.
    vec2 d = v_uv * 2.0 - 1.0;
    float round = clamp(1.0 - dot(d, d), 0.0, 1.0);
    o_color = texture(_MainTex, v_uv) * v_color * vec4(1.0, 1.0, 1.0, round);
}
