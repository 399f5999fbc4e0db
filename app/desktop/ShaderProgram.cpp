// Compiles and links GL shader programs.
#include "app/desktop/ShaderProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace App::Desktop {
namespace {

// Compiles each stage through one helper, links both into a program that the object owns, and
// raises the GL log as std::runtime_error when a step fails. Use has to come before uniforms are
// set, since the glUniform calls act on the program in use, while Uniform only looks a location
// up.
GLuint Compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(_program, sizeof log, nullptr, log);
        // A constructor that throws runs no destructor, so the program has to be deleted here.
        glDeleteProgram(_program);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(_program);
}

void ShaderProgram::Use() const {
    glUseProgram(_program);
}

int ShaderProgram::Uniform(const std::string& name) {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second;
    const int location = glGetUniformLocation(_program, name.c_str());
    // A name that is not an active uniform gives -1, which is cached too; glUniform calls ignore
    // that location silently.
    _uniforms.emplace(name, location);
    return location;
}

}  // namespace App::Desktop
