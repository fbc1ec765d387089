#pragma once
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/GL.h"

namespace engine::backend {

// A linked program and the uniform locations asked for so far.
struct GLProgram {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
  }
  void Use() const { glUseProgram(id); }
  void Set(const char* n, const glm::mat4& m) { glUniformMatrix4fv(Loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
  void Set(const char* n, const glm::vec4& v) { glUniform4fv(Loc(n), 1, glm::value_ptr(v)); }
  void Set(const char* n, const glm::vec3& v) { glUniform3fv(Loc(n), 1, glm::value_ptr(v)); }
  void Set(const char* n, const glm::vec2& v) { glUniform2fv(Loc(n), 1, glm::value_ptr(v)); }
  void Set(const char* n, float v) { glUniform1f(Loc(n), v); }
  void SetInt(const char* n, int v) { glUniform1i(Loc(n), v); }
};

// Compiles and links GLSL 3.30 sources, first line translated for the GL in use; false (and the reason in the
// log) when they do not compile or link.
bool LinkProgram(GLProgram& p, const char* vs, const char* fs, const char* what);

}  // namespace engine::backend
