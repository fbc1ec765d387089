#include "engine/backend/GLShaders.h"

namespace engine::backend::shaders {

// Colours arrive as designers pick them (sRGB); lit shaders light in linear space and convert back.

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat4 iDecal;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vDecal;
out vec3 vDecalDir;
out vec4 vShadow;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(iModel))) * aNormal;
  vUV = aUV;
  vColor = aColor;
  vDecal = iDecal * world;
  vDecalDir = normalize(vec3(iDecal[0][2], iDecal[1][2], iDecal[2][2]));
  vShadow = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

const char* const kStandardFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vDecal;
in vec3 vDecalDir;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;
uniform bool uHasMainTex;
uniform float uGloss;
uniform vec3 uEmission;
uniform bool uHasDecal;
uniform sampler2D uDecalTex;
uniform sampler2D uFalloffTex;
uniform vec4 uDecalColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform float uShadowStrength;
out vec4 fragColor;

vec3 toLinear(vec3 c) { return c * c; }
vec3 toDisplay(vec3 c) { return sqrt(max(c, vec3(0.0))); }

float shadowAt(vec3 n, vec3 l) {
  if (!uShadows) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, l), 0.0));
  p.z -= bias;
  // Five bilinear compares spread over a few texels: a soft edge.
  float s = texture(uShadowMap, p);
  s += texture(uShadowMap, p + vec3(uShadowTexel * vec2( 1.5,  0.5), 0.0));
  s += texture(uShadowMap, p + vec3(uShadowTexel * vec2(-1.5, -0.5), 0.0));
  s += texture(uShadowMap, p + vec3(uShadowTexel * vec2(-0.5,  1.5), 0.0));
  s += texture(uShadowMap, p + vec3(uShadowTexel * vec2( 0.5, -1.5), 0.0));
  return mix(1.0, s / 5.0, uShadowStrength);
}

void main() {
  vec4 base = uColor * vColor;
  if (uHasMainTex) base *= texture(uMainTex, vUV * uMainTexST.xy + uMainTexST.zw);
  vec3 albedo = toLinear(base.rgb);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float decal = 0.0;
  if (uHasDecal && vDecal.w > 0.0) {
    vec2 uv = vDecal.xy / vDecal.w * 0.5 + 0.5;
    float depth = vDecal.z;
    if (uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0 && depth >= 0.0 && depth <= 1.0) {
      vec4 d = texture(uDecalTex, uv) * uDecalColor;
      float facing = smoothstep(0.05, 0.3, dot(n, -vDecalDir));
      decal = d.a * texture(uFalloffTex, vec2(depth, 0.5)).a * facing;
      albedo = mix(albedo, toLinear(d.rgb), decal);
    }
  }
  vec3 l = -uLightDir;
  float ndl = max(dot(n, l), 0.0);
  float shadow = shadowAt(n, l);
  vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 h = normalize(l + v);
  float gloss = uGloss * (1.0 - 0.6 * decal);
  float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss * 0.6;
  float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.12;
  vec3 lit = albedo * (toLinear(ambient) + toLinear(uLightColor) * ndl * shadow) +
             toLinear(uLightColor) * spec * shadow + vec3(rim) * toLinear(uAmbientSky) + toLinear(uEmission);
  fragColor = vec4(toDisplay(lit), base.a);
}
)";

const char* const kUnlitFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;
uniform bool uHasMainTex;
out vec4 fragColor;
void main() {
  vec4 c = uColor * vColor;
  if (uHasMainTex) c *= texture(uMainTex, vUV * uMainTexST.xy + uMainTexST.zw);
  fragColor = c;
}
)";

const char* const kErrorFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPosition, 1.0); }
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* const kDecalVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uDecal;
out vec3 vNormal;
out vec4 vDecal;
out vec3 vDecalDir;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vNormal = transpose(inverse(mat3(uModel))) * aNormal;
  vDecal = uDecal * world;
  vDecalDir = normalize(vec3(uDecal[0][2], uDecal[1][2], uDecal[2][2]));
  gl_Position = uViewProj * world;
}
)";

const char* const kDecalFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vDecal;
in vec3 vDecalDir;
uniform sampler2D uDecalTex;
uniform sampler2D uFalloffTex;
uniform vec4 uDecalColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
out vec4 fragColor;
void main() {
  if (vDecal.w <= 0.0) discard;
  vec2 uv = vDecal.xy / vDecal.w * 0.5 + 0.5;
  float depth = vDecal.z;
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || depth < 0.0 || depth > 1.0) discard;
  vec3 n = normalize(vNormal);
  vec4 d = texture(uDecalTex, uv) * uDecalColor;
  float a = d.a * texture(uFalloffTex, vec2(depth, 0.5)).a * smoothstep(0.05, 0.3, dot(n, -vDecalDir));
  float light = 0.75 + 0.25 * max(dot(n, -uLightDir), 0.0);
  fragColor = vec4(d.rgb * light, a);
}
)";

const char* const kCameraProjectorFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vDecal;
uniform sampler2D uDecalTex;
uniform vec4 uDecalColor;
out vec4 fragColor;
void main() {
  if (vDecal.w <= 0.0) discard;
  vec3 ndc = vDecal.xyz / vDecal.w;
  if (any(greaterThan(abs(ndc), vec3(1.0)))) discard;
  vec4 d = texture(uDecalTex, ndc.xy * 0.5 + 0.5) * uDecalColor;
  fragColor = d;
}
)";

const char* const kDynamicVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aAux;
uniform mat4 uView;
uniform mat4 uProj;
uniform int uKind;  // 0 particles, 1 line, 2 text
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform bool uOrthographic;
uniform vec4 uMainTexST;
out vec2 vUV;
out vec4 vColor;
void main() {
  vColor = aColor;
  if (uKind == 0) {
    vec4 centre = uView * vec4(aPosition, 1.0);
    float c = cos(aAux.w), s = sin(aAux.w);
    vec2 corner = vec2(aAux.x * c - aAux.y * s, aAux.x * s + aAux.y * c) * aAux.z * 0.5;
    gl_Position = uProj * (centre + vec4(corner, 0.0, 0.0));
    vUV = aUV;
  } else if (uKind == 1) {
    vec3 toCamera = uOrthographic ? -uCameraForward : normalize(uCameraPos - aPosition);
    vec3 side = cross(aAux.xyz, toCamera);
    side = dot(side, side) > 1e-8 ? normalize(side) : vec3(1.0, 0.0, 0.0);
    gl_Position = uProj * uView * vec4(aPosition + side * aAux.w, 1.0);
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
  } else {
    gl_Position = uProj * uView * vec4(aPosition, 1.0);
    vUV = aUV;
  }
}
)";

const char* const kDynamicFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = texture(uMainTex, vUV) * vColor * uTint; }
)";

const char* const kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  float t = smoothstep(0.0, 1.0, vHeight);
  fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

const char* const kUIVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUIFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)";

}  // namespace engine::backend::shaders
