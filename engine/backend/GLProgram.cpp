/*
 * Turns a pair of shader sources into a linked GL program and logs the driver's message when a
 * step fails. LinkProgram compiles both stages before it creates the program, so p.id is unchanged
 * when either does not compile.
 */
#include "engine/backend/GLProgram.h"

#include <string_view>

#include "engine/core/Log.h"

namespace engine::backend {
namespace {

GLuint Compile(GLenum type, const char* source, const char* what) {
  const GLuint s = glCreateShader(type);
  std::string text = source;
  const std::string_view desktop = kDesktopGlslVersion;
  // Only a source that starts with exactly this line is translated; any other reaches the driver
  // as written.
  if (text.starts_with(desktop)) text.replace(0, desktop.size(), kGlslVersion);
  const char* translated = text.c_str();
  glShaderSource(s, 1, &translated, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Debug::LogError(fmt::format("Shader {0} does not compile: {1}", what, log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool LinkProgram(GLProgram& p, const char* vs, const char* fs, const char* what) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // The shaders are still attached, so this only marks them: GL frees them when the program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    Debug::LogError(fmt::format("Shader {0} does not link: {1}", what, log));
    return false;
  }
  return true;
}

}  // namespace engine::backend
