#shader UI/Text SDF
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
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color * _Color;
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
    // Alpha holds the distance to the glyph edge (0.5 on the edge).
    float d = texture(_MainTex, v_uv).a;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    o_color = vec4(v_color.rgb, v_color.a * a);
}
