#shader Darkness/Overlay
#queue 3000
#blend alpha
#property _MainTex texture white
#property _Color color 0 0 0 1
#property _Darkness float 1
#property _LightPosition vector 0 0 0 0
#property _LightRadius float 0
#property _LightRotation float 0
#vertex
#version 300 es
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv;
uniform mat4 u_viewProjection;
uniform vec4 _Color;
out vec4 v_color;
out vec2 v_uv;
out vec2 v_world;
void main() {
    v_color = a_color * _Color;
    v_uv = a_uv;
    v_world = a_position.xy;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform float _Darkness;
uniform vec4 _LightPosition;
uniform float _LightRadius;
uniform float _LightRotation;
in vec4 v_color;
in vec2 v_uv;
in vec2 v_world;
out vec4 o_color;
void main() {
    vec2 d = v_world - _LightPosition.xy;
    float dist = length(d);
    // The flicker angle turns a slightly wobbly rim around the light.
    float angle = atan(d.y, d.x) + radians(_LightRotation);
    float radius = max(_LightRadius * (1.0 + 0.05 * sin(angle * 5.0)), 0.0);
    float lit = radius > 0.0 ? 1.0 - smoothstep(radius * 0.7, radius, dist) : 0.0;
    vec4 c = texture(_MainTex, v_uv) * v_color;
    o_color = vec4(c.rgb, c.a * clamp(_Darkness, 0.0, 1.0) * (1.0 - lit));
}
