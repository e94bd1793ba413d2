#shader Line
#queue 3000
#blend alpha
#property _MainTex texture white
#property _Color color 1 1 1 1
#vertex
#version 300 es
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv;
uniform mat4 u_viewProjection;
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color * _Color;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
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
    o_color = texture(_MainTex, v_uv) * v_color;
}
