// The start-up benchmark's peer: a bare SDL2 + GL window of the game's size that clears and presents frames
// until it is asked to quit. With the argument "draw" it also compiles one GLSL program and draws one textured,
// blended triangle a frame: on software GL the first shader and draw load the driver's compiler and JIT, a
// fixed cost of any program that draws, which the clearing window never pays.
#include <GL/glew.h>
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char* const vertex_source = "#version 130\n"
                                  "in vec4 position;\n"
                                  "out vec2 uv;\n"
                                  "void main() { uv = position.zw; gl_Position = vec4(position.xy, 0.0, 1.0); }\n";
const char* const fragment_source = "#version 130\n"
                                    "in vec2 uv;\n"
                                    "uniform sampler2D picture;\n"
                                    "out vec4 colour;\n"
                                    "void main() { colour = texture(picture, uv) * vec4(uv, 1.0, 1.0); }\n";

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One program, one vertex buffer and one 64 x 64 texture, bound for every later draw.
void prepare_triangle() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex_source));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment_source));
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    glUseProgram(program);
    GLuint array = 0, buffer = 0, texture = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    // One triangle past the corners covers the window.
    const float triangle[] = {-1, -1, 0, 0, 3, -1, 2, 0, -1, 3, 0, 2};
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    std::vector<uint32_t> pixels(64 * 64);
    for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | ((i * 2654435761u) >> 8);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

int main(int argc, char** argv) {
    const bool draw = argc > 1 && std::strcmp(argv[1], "draw") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    glewExperimental = GL_TRUE;
    glewInit();
    if (draw) prepare_triangle();
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (draw) glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        SDL_Delay(16);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
