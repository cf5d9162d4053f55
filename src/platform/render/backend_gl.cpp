// OpenGL ES 3.0 / WebGL2 renderer backend.
// Supports: two-sided textured meshes with a per-pixel facing test, screen-space interface
// batches with scissor clips, straight-alpha blending, mipmapped pictures.
// Limits: one context, main thread only; no multisampling (the front end may ask for it).
// Needs: GLES3 headers and libGLESv2 (desktop) or Emscripten's WebGL2 (-sMAX_WEBGL_VERSION=2).
#include "platform/render/backend_gl.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>

#include "platform/log/log.h"

namespace crease {
namespace {

// Positions get only the view-projection matrix, so vertices must arrive in world space, the space
// the facing test compares with the camera. `#version` has to be the very first text of the
// source, hence no line break after the opening bracket. Locations 0 to 2 must match the Attrib
// calls in the constructor.
const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vPosition = aPosition;
  vNormal = aNormal;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The facing test runs per pixel so a box or a bent mesh picks the right side everywhere;
// for a flat plate it gives one answer over the whole face, flipping as the fold passes edge-on.
const char* kMeshFs = R"(#version 300 es
precision highp float;
in vec3 vPosition;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uFrontTex;
uniform sampler2D uBackTex;
uniform vec4 uFrontColor;
uniform vec4 uBackColor;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform float uOrtho;
out vec4 oColor;
void main() {
  vec3 toCamera = uOrtho > 0.5 ? -uCameraForward : uCameraPos - vPosition;
  vec4 c = dot(vNormal, toCamera) >= 0.0 ? texture(uFrontTex, vUv) * uFrontColor
                                         : texture(uBackTex, vUv) * uBackColor;
  if (c.a < 0.004) discard;
  oColor = c;
}
)";

// Maps pixels with the origin at the bottom left to clip space: on a screen 800 wide, x = 600
// gives 600 / 800 * 2 - 1 = 0.5.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour multiplies the picture, so a batch bound to the white texture shows its plain
// colour.
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Answers 0 on failure, which GL never uses as a shader name, so callers can test the result as a
// boolean. The log text is cut to fit the buffer.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {0};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    Log::Error(std::string("GL: shader does not compile: ") + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {0};
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    Log::Error(std::string("GL: program does not link: ") + buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Records one float attribute in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at this moment. Both must be bound first; `offset` is a byte position in that
// buffer, passed as a pointer because the GL call asks for one.
void Attrib(GLuint index, int components, size_t stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
}

// A search allowed to start only at position 0 is a prefix test. Bind gives these textures no
// mipmaps.
bool IsAtlas(const Texture& t) { return t.path.rfind("font-atlas:", 0) == 0; }

}  // namespace

GlRenderBackend::GlRenderBackend() {
  _meshProgram = Link(kMeshVs, kMeshFs);
  _uiProgram = Link(kUiVs, kUiFs);
  _ok = _meshProgram && _uiProgram;
  // The remaining names stay 0 after a failure; Submit and ReadPixels test `_ok` before they touch
  // GL.
  if (!_ok) return;

  _mu.viewProj = glGetUniformLocation(_meshProgram, "uViewProj");
  _mu.frontTex = glGetUniformLocation(_meshProgram, "uFrontTex");
  _mu.backTex = glGetUniformLocation(_meshProgram, "uBackTex");
  _mu.frontColor = glGetUniformLocation(_meshProgram, "uFrontColor");
  _mu.backColor = glGetUniformLocation(_meshProgram, "uBackColor");
  _mu.cameraPos = glGetUniformLocation(_meshProgram, "uCameraPos");
  _mu.cameraForward = glGetUniformLocation(_meshProgram, "uCameraForward");
  _mu.ortho = glGetUniformLocation(_meshProgram, "uOrtho");
  _uu.screen = glGetUniformLocation(_uiProgram, "uScreen");
  _uu.tex = glGetUniformLocation(_uiProgram, "uTex");

  glGenVertexArrays(1, &_meshVao);
  glGenBuffers(1, &_meshVbo);
  glGenBuffers(1, &_meshIbo);
  glBindVertexArray(_meshVao);
  glBindBuffer(GL_ARRAY_BUFFER, _meshVbo);
  // The index buffer binding is part of the vertex array's state, so it must be made while
  // `_meshVao` is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _meshIbo);
  Attrib(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
  Attrib(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
  Attrib(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));

  glGenVertexArrays(1, &_uiVao);
  glGenBuffers(1, &_uiVbo);
  glGenBuffers(1, &_uiIbo);
  glBindVertexArray(_uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIbo);
  Attrib(0, 2, sizeof(UiDrawVertex), offsetof(UiDrawVertex, position));
  Attrib(1, 2, sizeof(UiDrawVertex), offsetof(UiDrawVertex, uv));
  Attrib(2, 4, sizeof(UiDrawVertex), offsetof(UiDrawVertex, color));
  // Unbound so that a later index buffer binding elsewhere cannot change `_uiVao`.
  glBindVertexArray(0);

  // One white pixel stands for "no picture": multiplied by a colour it gives that colour, so the
  // shaders need no untextured variant.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps, which this texture does not have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderBackend::~GlRenderBackend() {
  for (auto& [ptr, t] : _textures) glDeleteTextures(1, &t.name);
  if (_white) glDeleteTextures(1, &_white);
  // GL ignores the name 0 in these two deletions, so this also works after a constructor that
  // stopped early.
  GLuint buffers[4] = {_meshVbo, _meshIbo, _uiVbo, _uiIbo};
  glDeleteBuffers(4, buffers);
  GLuint vaos[2] = {_meshVao, _uiVao};
  glDeleteVertexArrays(2, vaos);
  if (_meshProgram) glDeleteProgram(_meshProgram);
  if (_uiProgram) glDeleteProgram(_uiProgram);
}

std::string GlRenderBackend::Description() const {
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

// Binds the picture at `index` to a texture unit, uploading it if needed, and returns its GL name.
// A negative index, one past the end or an empty entry binds the white pixel. Copies are looked up
// by the picture's address, with a weak pointer beside each to prove that it is still the same
// picture.
uint32_t GlRenderBackend::Bind(const DrawList& list, int index, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  if (index < 0 || index >= static_cast<int>(list.textures.size()) || !list.textures[index]) {
    glBindTexture(GL_TEXTURE_2D, _white);
    return _white;
  }
  const std::shared_ptr<const Texture>& tex = list.textures[index];
  auto it = _textures.find(tex.get());
  // A picture freed and another allocated at the same address must not reuse the old copy.
  if (it != _textures.end() && it->second.source.lock() != tex) {
    glDeleteTextures(1, &it->second.name);
    _textures.erase(it);
    it = _textures.end();
  }
  bool upload = tex->gpuDirty;
  if (it == _textures.end()) {
    GpuTexture g;
    g.source = tex;
    glGenTextures(1, &g.name);
    it = _textures.emplace(tex.get(), g).first;
    // A new GL texture has no pixels yet, so it is filled even when the picture is not marked
    // dirty.
    upload = true;
  }
  glBindTexture(GL_TEXTURE_2D, it->second.name);
  if (upload) {
    bool mip = !IsAtlas(*tex);
    // GL reads width * height * 4 bytes, so a shorter buffer would be read past its end: 64 x 64
    // needs 16384 bytes. The factors are widened before multiplying to keep the product from
    // overflowing an int.
    if (tex->width > 0 && tex->height > 0 &&
        tex->rgba.size() >= static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->rgba.data());
      if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    } else {
      const uint8_t white[4] = {255, 255, 255, 255};
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
      mip = false;
    }
    // A mipmap filter on a texture without its full chain samples as black, so the filter follows
    // whether mipmaps were generated.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Cleared after the white fallback too: a picture with too few bytes is tried again only once
    // it is marked dirty again.
    tex->gpuDirty = false;
    tex->gpuHandle = it->second.name;
  }
  return it->second.name;
}

// Frees the copies whose picture has no owner left. `erase` hands back the next entry, so the
// iterator advances by hand only when nothing is erased.
void GlRenderBackend::SweepTextures() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Draws one frame in a fixed order: clear, interface batches behind the scene, meshes, remaining
// interface. The interface ignores depth, so this order alone decides what covers what.
void GlRenderBackend::Submit(const DrawList& list) {
  if (!_ok) return;
  ++_frame;
  // Kept for ReadPixels, which has no draw list to take the size from.
  _width = list.width;
  _height = list.height;
  glViewport(0, 0, list.width, list.height);
  // The scissor test and the depth mask also limit glClear, so both are reset before it.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  // Straight alpha for colour; the framebuffer's own alpha stays opaque-ish for compositors.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);

  // Limited to the batches present. With 5 batches and 2 behind, the ranges drawn are [0, 2), then
  // the meshes, then [2, 5).
  const size_t behind = std::min(list.uiBatchesBehindScene, list.uiBatches.size());
  if (behind > 0) DrawUi(list, 0, behind);
  if (list.hasCamera && !list.meshes.empty()) DrawMeshes(list);
  if (list.uiBatches.size() > behind) DrawUi(list, behind, list.uiBatches.size());
  glBindVertexArray(0);
  // Sweeping walks the whole map, so it is done on every 120th submitted frame; until then an
  // unowned picture keeps its GL copy.
  if (_frame % 120 == 0) SweepTextures();
}

// Uploads the vertices and indices of all meshes once, then draws each mesh as a range of the
// shared index buffer. Depth testing is on only inside this method.
void GlRenderBackend::DrawMeshes(const DrawList& list) {
  glUseProgram(_meshProgram);
  glBindVertexArray(_meshVao);
  glBindBuffer(GL_ARRAY_BUFFER, _meshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.meshVertices.size() * sizeof(MeshVertex)),
               list.meshVertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.meshIndices.size() * sizeof(uint32_t)),
               list.meshIndices.data(), GL_STREAM_DRAW);

  // The view applies first, then the projection. The matrix is stored by columns, as GL expects,
  // so it is passed without transposing.
  Mat4 vp = list.projection * list.view;
  glUniformMatrix4fv(_mu.viewProj, 1, GL_FALSE, &vp[0][0]);
  glUniform3fv(_mu.cameraPos, 1, &list.cameraPosition[0]);
  glUniform3fv(_mu.cameraForward, 1, &list.cameraForward[0]);
  glUniform1f(_mu.ortho, list.orthographic ? 1.0f : 0.0f);
  // These unit numbers must match the ones given to Bind in the loop below.
  glUniform1i(_mu.frontTex, 0);
  glUniform1i(_mu.backTex, 1);

  glEnable(GL_DEPTH_TEST);
  // With "less or equal", the later of two fragments at the same depth wins, in keeping with the
  // drawing order.
  glDepthFunc(GL_LEQUAL);
  // Draws come far to near; each one is pulled a step towards the camera so that a later
  // (higher) plate wins over an earlier one lying a hair below it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  int step = 0;
  for (const MeshDraw& d : list.meshes) {
    Bind(list, d.frontTexture, 0);
    Bind(list, d.backTexture, 1);
    glUniform4f(_mu.frontColor, d.frontColor.r, d.frontColor.g, d.frontColor.b, d.frontColor.a);
    glUniform4f(_mu.backColor, d.backColor.r, d.backColor.g, d.backColor.b, d.backColor.a);
    // The offset is in units of the smallest depth step: 0 for the first mesh, -2 for the second,
    // -4 for the third. From step 4000 on it stays at -8000, so the pull cannot grow without
    // bound.
    glPolygonOffset(0.0f, -2.0f * static_cast<float>(std::min(step++, 4000)));
    // `firstIndex` counts indices while GL wants bytes: 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(d.firstIndex) * sizeof(uint32_t)));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
}

// Uploads the whole interface arrays even for a partial range, because each batch's `firstIndex`
// counts from the start of the full list.
void GlRenderBackend::DrawUi(const DrawList& list, size_t begin, size_t end) {
  glUseProgram(_uiProgram);
  glBindVertexArray(_uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.uiVertices.size() * sizeof(UiDrawVertex)),
               list.uiVertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.uiIndices.size() * sizeof(uint32_t)),
               list.uiIndices.data(), GL_STREAM_DRAW);
  // At least 1, since the vertex shader divides by this size.
  glUniform2f(_uu.screen, static_cast<float>(std::max(1, list.width)), static_cast<float>(std::max(1, list.height)));
  glUniform1i(_uu.tex, 0);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  for (size_t i = begin; i < end; ++i) {
    const UiBatch& b = list.uiBatches[i];
    // A negative clip width means no clipping, while a width of 0 hides the batch entirely. The
    // height is raised to 0 because glScissor rejects negative sizes. Fractions are cut off: 10.7
    // becomes 10.
    if (b.clip.z >= 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y), static_cast<GLsizei>(std::max(0.0f, b.clip.z)),
                static_cast<GLsizei>(std::max(0.0f, b.clip.w)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    Bind(list, b.texture, 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  // Meshes may follow the backdrop batches and need an unclipped target and depth writes, so both
  // states are put back.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
}

// Fails before the first Submit, while the size is still 0. GL returns rows from the bottom up, so
// the first row in `rgba` is the lowest on screen.
bool GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!_ok || _width <= 0 || _height <= 0) return false;
  width = _width;
  height = _height;
  // Four bytes a pixel: 800 x 600 makes 1920000. GL writes straight into the vector, so it needs
  // its full size beforehand.
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

}  // namespace crease
