// A linked GL program made from vertex and fragment source strings, with cached uniform locations.
#pragma once

#include <string>
#include <unordered_map>

namespace App::Desktop {

class ShaderProgram {
public:
    // Compiles and links; throws std::runtime_error with the GL log when either fails.
    ShaderProgram(const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const;
    int Uniform(const std::string& name);

private:
    unsigned _program = 0;
    std::unordered_map<std::string, int> _uniforms;
};

}  // namespace App::Desktop
