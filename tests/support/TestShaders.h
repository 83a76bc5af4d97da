#pragma once
// A shader pair for the tests that draw with shaders of their own: the texture's colours inverted, opaque.
// It uses the device's own vertex inputs, ToDeviceClip and o_Color.

namespace qeltest
{
inline const char* const kInvertingVertexShader = R"(
uniform mat4 worldViewProj;
out vec2 v_TexCoord;
void main()
{
    gl_Position = ToDeviceClip(worldViewProj * vec4(a_Position, 1.0));
    v_TexCoord = a_TexCoord;
}
)";

inline const char* const kInvertingPixelShader = R"(
uniform sampler2D testTexture;
in vec2 v_TexCoord;
void main() { o_Color = vec4(vec3(1.0) - texture(testTexture, v_TexCoord).rgb, 1.0); }
)";
} // namespace qeltest
