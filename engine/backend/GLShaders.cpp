/*
 * Supplies the GLSL text for drawing meshes, projectors, particles, lines, text, the sky, the
 * finished frame and the user interface. Varyings carry data from a vertex stage to its fragment
 * stage by name, so both halves of a pair must change together. Mesh sources exchange varyings
 * that depend on defines; they carry no #version line, so whoever compiles them has to put one in
 * front, followed by the defines. The other sources begin with #version directly after the opening
 * bracket, because only blanks and comments may precede it. The lit mesh shader squares colours to
 * light them and takes the square root at the end, while the others blend the values as they
 * arrive.
 */
#include "engine/backend/GLShaders.h"

namespace engine::backend::shaders {

// Colours arrive as designers pick them (sRGB); lit shaders light in linear space and convert back.

// Meshes: compiled with the same defines as the fragment shader it goes with (MAIN_TEX, VERTEX_COLOR, LIT,
// DECAL, SHADOWS), so only the varyings a draw uses are interpolated.
const char* const kMeshVertex = R"(
invariant gl_Position;  // the depth pre-pass computes the very same depth
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat4 iDecal;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
#ifdef LIT
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
out vec3 vNormal;
out vec3 vHalf;     // between the light and the eye, renormalised per pixel
out vec3 vAmbient;  // the hemisphere fill, linear
out float vRim;     // the sky's rim light at grazing angles
#endif
#ifdef MAIN_TEX
out vec2 vUV;
#endif
#ifdef VERTEX_COLOR
out vec4 vColor;
#endif
#ifdef DECAL
uniform sampler2D uFalloffTex;
out vec4 vDecal;
out float vDecalFade;  // fall-off along the depth × facing the projector, smooth enough to take per vertex
#endif
#ifdef SHADOWS
out vec4 vShadow;
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
#ifdef LIT
  // The cofactor matrix carries normals like the inverse transpose (up to scale), for a fraction of the cost.
  mat3 m = mat3(iModel);
  vec3 n = normalize(mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal);
  vNormal = n;
  // What changes slowly over a surface is lit per vertex: a small ball's pixels are shaded several times
  // over on a software rasteriser (it shades blocks of pixels per triangle), its vertices once.
  vec3 v = normalize(uCameraPos - world.xyz);
  vHalf = normalize(v - uLightDir);
  vAmbient = mix(uAmbientEquator, n.y >= 0.0 ? uAmbientSky : uAmbientGround, abs(n.y));
  float r = 1.0 - max(dot(n, v), 0.0);
  r *= r;
  vRim = r * r * 0.12;
#endif
#ifdef MAIN_TEX
  vUV = aUV;
#endif
#ifdef VERTEX_COLOR
  vColor = aColor;
#endif
#ifdef DECAL
  vDecal = iDecal * world;
  vec3 decalDir = normalize(vec3(iDecal[0][2], iDecal[1][2], iDecal[2][2]));
  float facing = clamp(dot(vNormal, -decalDir) * 4.0 - 0.2, 0.0, 1.0);
  vDecalFade = textureLod(uFalloffTex, vec2(clamp(vDecal.z, 0.0, 1.0), 0.5), 0.0).a * facing;
#endif
#ifdef SHADOWS
  vShadow = uLightViewProj * world;
#endif
  gl_Position = uViewProj * world;
}
)";

// Compiled once per combination of MAIN_TEX, VERTEX_COLOR, DECAL and SHADOWS (with LIT), so a pixel pays only
// for what its draw uses. Light and ambient colours arrive already linear.
const char* const kStandardFragment = R"(
in vec3 vNormal;
in vec3 vHalf;
in vec3 vAmbient;
in float vRim;
#ifdef MAIN_TEX
in vec2 vUV;
#endif
#ifdef VERTEX_COLOR
in vec4 vColor;
#endif
#ifdef DECAL
in vec4 vDecal;
in float vDecalFade;
#endif
#ifdef SHADOWS
in vec4 vShadow;
#endif
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;
uniform float uGloss;
uniform vec3 uEmission;
uniform sampler2D uDecalTex;
uniform sampler2D uFalloffTex;
uniform vec4 uDecalColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
out vec4 fragColor;

vec3 toLinear(vec3 c) { return c * c; }

void main() {
  vec4 base = uColor;
#ifdef VERTEX_COLOR
  base *= vColor;
#endif
#ifdef MAIN_TEX
  base *= texture(uMainTex, vUV * uMainTexST.xy + uMainTexST.zw);
#endif
  vec3 albedo = toLinear(base.rgb);
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float decal = 0.0;
#ifdef DECAL
  vec2 uv = vDecal.xy / vDecal.w * 0.5 + 0.5;
  float depth = vDecal.z;
  if (vDecal.w > 0.0 && all(greaterThanEqual(vec3(uv, depth), vec3(0.0))) && all(lessThanEqual(vec3(uv, depth), vec3(1.0)))) {
    vec4 d = texture(uDecalTex, uv) * uDecalColor;
    decal = d.a * vDecalFade;
    albedo = mix(albedo, toLinear(d.rgb), decal);
  }
#endif
  vec3 l = -uLightDir;
  float ndl = max(dot(n, l), 0.0);
  float shadow = 1.0;
#ifdef SHADOWS
  // The light's projection is orthographic: no division by w.
  vec3 p = vShadow.xyz * 0.5 + 0.5;
  p.z -= 0.0015 + 0.002 * (1.0 - ndl);
  // One compare with the map's linear filter: four texels weighed, an edge soft over a texel. A software
  // rasteriser pays for every texel it gathers. Outside the map there is no shadow.
  float s = texture(uShadowMap, p);
  float inside = step(p.z, 1.0);
  shadow = mix(1.0, s, uShadowStrength * inside);
#endif
  vec3 h = normalize(vHalf);
  float gloss = uGloss * (1.0 - 0.6 * decal);
  // Schlick's stand-in for pow(x, k): one division instead of a log and an exp.
  float k = mix(8.0, 96.0, gloss);
  float x = max(dot(n, h), 0.0);
  float spec = x / (k - k * x + x) * gloss * 0.6;
  vec3 lit = albedo * (vAmbient + uLightColor * (ndl * shadow)) + uLightColor * (spec * shadow) +
             vRim * uAmbientSky + uEmission;
  fragColor = vec4(sqrt(max(lit, vec3(0.0))), base.a);
}
)";

// Both varyings are read unconditionally, so a vertex stage built from kMeshVertex needs MAIN_TEX
// and VERTEX_COLOR defined, or the program does not link. Without a texture, uHasMainTex skips the
// sample and the result is just tint times vertex colour. Alpha is multiplied along with the
// colour, so a tint of 0.5 over a vertex alpha of 0.5 leaves 0.25.
const char* const kUnlitFragment = R"(#version 330 core
#define MAIN_TEX
#define VERTEX_COLOR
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

// It reads no varyings or uniforms, so it links with any vertex stage and shows even when a
// material's inputs are unusable.
const char* const kErrorFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// The position is computed by the same two expressions as in kMeshVertex, and both declare it
// invariant. Change one and the other must follow, otherwise depths differ in the last bits and a
// draw tested against the pre-pass loses pixels. iModel fills attribute locations 4 to 7, one per
// column.
const char* const kShadowVertex = R"(#version 330 core
invariant gl_Position;
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  gl_Position = uViewProj * world;
}
)";

// Depth is written by the fixed pipeline, so there is nothing to output. Nothing is discarded
// either: a mesh with a see-through texture still leaves its full silhouette in the depth.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// The matrices are uniforms here, so each draw covers one mesh and one projector. The cofactor
// matrix keeps normals perpendicular under uneven scale: scaling x by 2 turns (1,1,0) into
// (1,2,0), the direction the inverse transpose gives. Its length is arbitrary, so the fragment
// stage normalises. vDecalDir is the third row of uDecal, the world direction in which projector
// depth grows; it is the same at every vertex and survives interpolation at unit length.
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
  mat3 m = mat3(uModel);
  vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
  vDecal = uDecal * world;
  vDecalDir = normalize(vec3(uDecal[0][2], uDecal[1][2], uDecal[2][2]));
  gl_Position = uViewProj * world;
}
)";

// The w test comes before the division, since points behind a perspective projector would
// otherwise be mirrored into the picture. Only xy is divided by w: depth is used as it comes, so
// uDecal must deliver it already running from 0 to 1. Pixels outside that box are discarded, or
// the texture's wrapping would repeat or smear the picture. Opacity fades with depth through the
// fall-off texture's alpha and with the angle: a cosine of 0.05 or less gives nothing, 0.175 half,
// 0.3 and above everything. Light only shades the colour between 0.75 and 1.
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

// Unlike kDecalFragment, z is divided by w as well and tested against -1 to 1, so uDecal has to be
// an ordinary OpenGL view-projection matrix here. No fall-off or facing term is applied: surfaces
// turned away from the projector are painted as strongly as those facing it.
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

// aAux changes meaning with uKind. For particles it holds corner x and y, size and an angle in
// radians; the offset is added in view space, so the quad always faces the camera, and corner
// (1,1) with size 2 and angle 0 moves by (1,1). For lines it holds the direction and a signed
// distance to the side, so opposite signs at one point make the width. A line seen end on has a
// near-zero cross product, which cannot be normalised, hence the fixed x axis. Orthographic view
// rays are parallel, so the camera position plays no part there. Text ignores aAux.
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

// vColor varies per vertex and uTint holds for the whole draw. Alpha is multiplied too, so fading
// uTint.a fades everything in the batch together.
const char* const kDynamicFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = texture(uMainTex, vUV) * vColor * uTint; }
)";

// Three vertices without attributes make one triangle larger than the screen: ids 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3). Height runs from 0 to 2 over it, which is 0 to 1 over the visible
// part. With z equal to w the sky lies exactly on the far plane, so it fills only what nearer
// things left free, and the depth test must accept equality with a buffer cleared to 1.
const char* const kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Height is measured on the screen, so the gradient stays put when the camera turns. Smoothstep
// flattens both ends: a quarter of the way up, the mix is about 0.16 instead of 0.25.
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

// The same oversized triangle as the sky's, with vUV running from 0 to 2 and so from 0 to 1 across
// the viewport. kFxaaFragment mixes vUV with gl_FragCoord, so for it the viewport must start at
// the origin and match the frame's size.
const char* const kPresentVertex = R"(#version 330 core
out vec2 vUV;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, because blending may have left other values in the frame that should not
// reach the window.
const char* const kPresentFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uFrame, vUV).rgb, 1.0); }
)";

// Fast approximate anti-aliasing, on the outlines of things only: where the depth is not smooth (a plane's
// window depth is linear across the screen, a ball's nearly so), blend along the edge that the lumas of the
// pixel and its diagonal neighbours describe. Pictures painted on surfaces (the numbers) keep their pixels,
// as under multisampling.
const char* const kFxaaFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uFrame;
uniform sampler2D uDepth;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uFrame, 0) - 1;
  ivec2 pnw = clamp(at + ivec2(-1, 1), ivec2(0), last), pne = clamp(at + ivec2(1, 1), ivec2(0), last);
  ivec2 psw = clamp(at + ivec2(-1, -1), ivec2(0), last), pse = clamp(at + ivec2(1, -1), ivec2(0), last);
  vec3 centre = texelFetch(uFrame, at, 0).rgb;
  float dc = texelFetch(uDepth, at, 0).r;
  float bend = max(abs(texelFetch(uDepth, pnw, 0).r + texelFetch(uDepth, pse, 0).r - 2.0 * dc),
                   abs(texelFetch(uDepth, pne, 0).r + texelFetch(uDepth, psw, 0).r - 2.0 * dc));
  if (bend < 2e-5) {
    fragColor = vec4(centre, 1.0);
    return;
  }
  float lm = luma(centre);
  float nw = luma(texelFetch(uFrame, pnw, 0).rgb), ne = luma(texelFetch(uFrame, pne, 0).rgb);
  float sw = luma(texelFetch(uFrame, psw, 0).rgb), se = luma(texelFetch(uFrame, pse, 0).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.02, hi * 0.0625)) {
    fragColor = vec4(centre, 1.0);
    return;
  }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uFrame, vUV - dir / 6.0).rgb + texture(uFrame, vUV + dir / 6.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(uFrame, vUV - dir * 0.5).rgb + texture(uFrame, vUV + dir * 0.5).rgb);
  float lb = luma(b);
  fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

// Positions share the units of uScreen, with the origin at the bottom left and y upwards: on 800
// by 600, (400,300) lands in the centre. uScreen must not be zero in either direction. Depth is
// constant, so overlapping elements rely on draw order.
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

// There is no switch for leaving the texture out, so a plain coloured shape needs a white texel
// bound.
const char* const kUIFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)";

}  // namespace engine::backend::shaders
