// The shader check: every program's GLSL validates (compiled and linked) with
// glslangValidator as GLSL ES 3.00, what phones run, and as the desktop's
// GLSL 3.30 core. glslang-tools comes from scripts/install-deps; without it
// the check fails rather than passing unchecked.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "platform/render/gl/ShaderSources.h"

using namespace eng;

namespace {

struct Validation {
    int exitCode = -1;
    std::string output;
};

// Writes the pair as complete shaders for `target` and links them with glslangValidator.
Validation Validate(const test::TempDir& dir, const ShaderProgramSource& program,
                    ShaderTarget target) {
    std::string base = dir.file(program.name);
    std::ofstream(base + ".vert") << ShaderForTarget(program.vertex, target);
    std::ofstream(base + ".frag") << ShaderForTarget(program.fragment, target);
    std::string cmd = "glslangValidator -l '" + base + ".vert' '" + base + ".frag' 2>&1";
    Validation v;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) {
        v.output = "could not start glslangValidator";
        return v;
    }
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) {
        v.output += chunk.data();
    }
    int status = ::pclose(pipe);
    v.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return v;
}

bool HaveValidator() {
    return std::system("glslangValidator --version > /dev/null 2>&1") == 0;
}

TEST(ShaderCheck, EveryProgramValidatesForPhonesAndDesktop) {
    ASSERT_TRUE(HaveValidator()) << "glslangValidator is missing: run scripts/install-deps "
                                    "(Debian package glslang-tools)";
    test::TempDir dir;
    ASSERT_FALSE(AllShaderPrograms().empty());
    for (ShaderTarget target : {ShaderTarget::GlEs30, ShaderTarget::DesktopGl33}) {
        for (const ShaderProgramSource& program : AllShaderPrograms()) {
            SCOPED_TRACE(std::string(program.name) + " as " + ShaderVersionLine(target));
            for (const char* body : {program.vertex, program.fragment}) {
                EXPECT_EQ(std::string(body).find("#version"), std::string::npos)
                    << "the version line comes from the target";
            }
            Validation v = Validate(dir, program, target);
            EXPECT_EQ(v.exitCode, 0) << v.output;
        }
    }
}

// The check is only worth having if it rejects what a phone's driver would.
TEST(ShaderCheck, RejectsWhatGlslEsDoesNotAllow) {
    ASSERT_TRUE(HaveValidator()) << "glslangValidator is missing: run scripts/install-deps";
    test::TempDir dir;
    const char* vertex =
        "in vec3 aPosition;\nvoid main() { gl_Position = vec4(aPosition, 1.0); }\n";
    const struct {
        const char* name;
        const char* fragment;
    } cases[] = {
        // A fragment shader has no default float precision in ES.
        {"noPrecision", "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n"},
        // Desktop-only built-ins.
        {"desktopBuiltin",
         "precision mediump float;\nuniform sampler2D t;\nout vec4 fragColor;\n"
         "void main() { fragColor = texture2D(t, vec2(0.5)); }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Validation es = Validate(dir, {c.name, vertex, c.fragment}, ShaderTarget::GlEs30);
        EXPECT_NE(es.exitCode, 0) << es.output;
        EXPECT_NE(es.output.find("ERROR"), std::string::npos) << es.output;
    }
}

}  // namespace
