/*
 * Draws sprites, rectangles and text on the page's canvas with one shader program and one batch of
 * textured triangles. Draw calls become quads in canvas pixels, y pointing down, and the batch is
 * sent when the texture or the clip changes, before a texture is uploaded or deleted, at a
 * read-back and at the end of the frame. Plain colours use a one-pixel white texture, so they go
 * through the same path as pictures. Texts are laid out once and kept in a cache that drops the
 * least recently used, with a texture for each rendered line. Drawing belongs between BeginFrame,
 * which takes the canvas size and resets the state, and EndFrame.
 */
#include "platform/web/webgl_renderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/draw_geometry.h"
#include "platform/log.h"
#include "platform/web/web_page.h"

namespace tessera {
namespace {

// The negated test also sends NaN to 0. Values in between round to the nearest step: 0.5 gives
// 127.5 and so 128.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int RoundPx(float v) { return static_cast<int>(std::lround(v)); }


// Maps canvas pixels to clip space, turning y over so that row 0 is at the top. On a canvas 800
// wide, x = 200 becomes -0.5; y = 0 becomes 1.
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScreen;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

// Texture times tint: a white texel shows the tint itself, and a white tint leaves the picture as
// it is.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColor; })";

// Returns 0 when the source does not compile, after logging the driver's message.
unsigned Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
        TLOG_ERROR("Renderer: shader does not compile: " << info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}


}  // namespace

// Without a font library of its own the renderer uses the default one.
WebGlRenderer::WebGlRenderer(std::shared_ptr<FontLibrary> fonts)
    : fonts_(fonts ? std::move(fonts) : FontLibrary::Default()) {}

// Returns null when the page gives no context or Init fails. The context is made current before
// Init, because GL calls go to whichever context is current.
std::unique_ptr<WebGlRenderer> WebGlRenderer::Create(std::shared_ptr<FontLibrary> fonts) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    // Frames are drawn only when the picture changes: the last one must stay on the canvas,
    // and read-backs (screenshots) read what is shown.
    attrs.preserveDrawingBuffer = EM_TRUE;
    attrs.majorVersion = 1;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0) {
        TLOG_ERROR("Renderer: the page gives no WebGL context (" << context << ")");
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    auto renderer = std::unique_ptr<WebGlRenderer>(new WebGlRenderer(std::move(fonts)));
    if (!renderer->Init()) return nullptr;
    TLOG_INFO("Renderer: webgl on the page's canvas, " << renderer->size_.x << "x" << renderer->size_.y);
    return renderer;
}

bool WebGlRenderer::Init() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations take effect at linking, so they are bound before it. The numbers must match the
    // vertex pointers set below.
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    // The shaders stay attached, so GL frees them only when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        TLOG_ERROR("Renderer: the shader program does not link");
        return false;
    }
    // Uniforms are set on the program in use, so this comes before glUniform1i. Texture unit 0 is
    // the only one used.
    glUseProgram(program_);
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The pointers refer to the buffer bound now. Flush refills that same buffer, so they are set
    // once and not for each draw.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnable(GL_BLEND);
    // Straight alpha, as the desktop renderer blends; the canvas itself stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A single opaque white pixel, the texture behind every plain colour.
    Image white(1, 1);
    std::fill(white.rgba.begin(), white.rgba.end(), 255);
    white_ = Upload(white, 0);
    // Room for 1024 quads of six vertices before the batch has to grow.
    batch_.reserve(6 * 1024);
    size_ = web::CanvasPixels();
    return true;
}

// Texts go first: ReleaseText may flush waiting quads, which still need the buffer, the program
// and the other textures. Slots with a zero name are already freed.
WebGlRenderer::~WebGlRenderer() {
    for (TextEntry& e : text_) ReleaseText(e);
    for (Slot& s : slots_) {
        if (s.gl) glDeleteTextures(1, &s.gl);
    }
    if (white_) glDeleteTextures(1, &white_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (program_) glDeleteProgram(program_);
}

// ---- textures ----

unsigned WebGlRenderer::Upload(const Image& image, unsigned existing) {
    // With existing at 0 a new texture is made; otherwise the picture is replaced under the same
    // GL name.
    GLuint tex = existing;
    if (!tex) glGenTextures(1, &tex);
    // Waiting quads were meant for the texture bound until now, or for this texture's old picture,
    // so they are drawn before either changes.
    Flush();
    glBindTexture(GL_TEXTURE_2D, tex);
    boundTexture_ = tex;
    // WebGL 1 samples a texture whose sides are not powers of two only without mipmaps and with
    // clamped edges, so both settings are needed for pictures of any size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return tex;
}

// An id is the slot's index plus one, which leaves 0 to mean no texture. Freed ids are used again
// first: with three slots and id 2 freed, the next texture gets 2, and the one after it gets 4.
TextureId WebGlRenderer::AddSlot(unsigned gl, int w, int h) {
    ++liveTextures_;
    if (!freeIds_.empty()) {
        TextureId id = freeIds_.back();
        freeIds_.pop_back();
        slots_[id - 1] = {gl, w, h};
        return id;
    }
    slots_.push_back({gl, w, h});
    return static_cast<TextureId>(slots_.size());
}

// Null for 0, for an id never given out and for a destroyed texture. The pointer goes into a
// vector, so it must not be kept across AddSlot.
const WebGlRenderer::Slot* WebGlRenderer::SlotOf(TextureId id) const {
    if (id == 0 || id > slots_.size() || slots_[id - 1].gl == 0) return nullptr;
    return &slots_[id - 1];
}

// Each path is loaded once and later calls share the id. A failure is remembered as 0 too, so a
// missing file is logged once and not read again every frame.
TextureId WebGlRenderer::LoadTexture(const std::string& path) {
    if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        TLOG_ERROR("Renderer: cannot load texture \"" << path << "\" (" << stbi_failure_reason() << ")");
        byPath_[path] = 0;
        return 0;
    }
    Image image(w, h);
    std::copy(pixels, pixels + static_cast<size_t>(w) * h * 4, image.rgba.begin());
    stbi_image_free(pixels);
    TextureId id = AddSlot(Upload(image, 0), w, h);
    byPath_[path] = id;
    return id;
}

// Refuses an image with fewer bytes than its size needs: 2x3 pixels take 24. The texture is not
// tied to a path, so each call makes a new one.
TextureId WebGlRenderer::CreateTexture(const Image& image) {
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return 0;
    return AddSlot(Upload(image, 0), image.width, image.height);
}

bool WebGlRenderer::UpdateTexture(TextureId id, const Image& image) {
    if (!SlotOf(id)) return false;
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return false;
    // The id and the GL name stay, so holders of the id see the new picture. The size is stored
    // again because texture coordinates are divided by it.
    Slot& slot = slots_[id - 1];
    Upload(image, slot.gl);
    slot.w = image.width;
    slot.h = image.height;
    return true;
}

void WebGlRenderer::DestroyTexture(TextureId id) {
    if (!SlotOf(id)) return;
    // Quads already in the batch may still show this texture.
    Flush();
    glDeleteTextures(1, &slots_[id - 1].gl);
    // GL may hand the same name out again; a stale boundTexture_ would then make SetTexture skip a
    // bind that is needed.
    if (boundTexture_ == slots_[id - 1].gl) boundTexture_ = 0;
    slots_[id - 1] = {};
    freeIds_.push_back(id);
    // Forgets the path, or a later LoadTexture would return an id that may by then belong to
    // another picture. Each load makes its own slot, so at most one path can match.
    for (auto it = byPath_.begin(); it != byPath_.end(); ++it) {
        if (it->second == id) {
            byPath_.erase(it);
            break;
        }
    }
    --liveTextures_;
}

Vec2i WebGlRenderer::TextureSize(TextureId id) const {
    const Slot* s = SlotOf(id);
    return s ? Vec2i{s->w, s->h} : Vec2i{0, 0};
}

// ---- frames and batches ----

void WebGlRenderer::BeginFrame(Color clear) {
    // Read once here, so the viewport, the projection and the clip's row flip all use one size for
    // the frame.
    size_ = web::CanvasPixels();
    if (fontsGeneration_ != web::FontsGeneration()) {
        // A font arrived: every text is laid out and rendered again with it.
        fontsGeneration_ = web::FontsGeneration();
        for (TextEntry& e : text_) ReleaseText(e);
        text_.clear();
        textIndex_.clear();
    }
    sprites_ = texts_ = 0;
    batch_.clear();
    glViewport(0, 0, size_.x, size_.y);
    glUseProgram(program_);
    // At least 1, since the shader divides by it and the canvas may have no size.
    glUniform2f(screenLoc_, static_cast<float>(std::max(1, size_.x)), static_cast<float>(std::max(1, size_.y)));
    // The scissor limits glClear as well, so it is switched off before the clear.
    glDisable(GL_SCISSOR_TEST);
    clipOn_ = false;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Sends what is left. No swap is needed: the browser shows the canvas once control returns to it.
void WebGlRenderer::EndFrame() {
    Flush();
    glDisable(GL_SCISSOR_TEST);
    clipOn_ = false;
}

// Draws the waiting quads with the texture and clip set in GL at this moment, so it must run
// before either is changed. An empty batch costs nothing.
void WebGlRenderer::Flush() {
    if (batch_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    batch_.clear();
}

// Quads in a row that share a texture stay in one draw call. This relies on boundTexture_ matching
// GL, so any code that binds or deletes a texture must keep it up to date.
void WebGlRenderer::SetTexture(unsigned gl) {
    if (gl == boundTexture_) return;
    Flush();
    glBindTexture(GL_TEXTURE_2D, gl);
    boundTexture_ = gl;
}

// Draws the waiting quads before the clip changes, and only if it does change. The clip is given
// from the top while GL counts from the bottom: on a canvas 600 high, y = 100 and h = 50 start at
// GL row 450.
void WebGlRenderer::SetClip(bool use, const RectF& clip) {
    if (!use) {
        if (clipOn_) {
            Flush();
            glDisable(GL_SCISSOR_TEST);
            clipOn_ = false;
        }
        return;
    }
    int x0 = RoundPx(clip.x), y0 = RoundPx(clip.y);
    int x1 = RoundPx(clip.x + clip.w), y1 = RoundPx(clip.y + clip.h);
    // Sizes are held at 0 or more, as glScissor rejects negative ones; a clip of size 0 hides
    // everything.
    int r[4] = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // clip_ counts only while clipping is on; after it was off, the scissor is set anew.
    if (clipOn_ && std::equal(r, r + 4, clip_)) return;
    Flush();
    std::copy(r, r + 4, clip_);
    // GL counts rows from the bottom.
    glScissor(r[0], size_.y - (r[1] + r[3]), r[2], r[3]);
    glEnable(GL_SCISSOR_TEST);
    clipOn_ = true;
}

void WebGlRenderer::Quad(const RectF& src, float tw, float th, float left, float top, float w, float h, float angle,
                         Vec2 centre, bool flipX, bool flipY, Color tint) {
    // The negated tests also drop a NaN size.
    if (!(w > 0) || !(h > 0) || tw <= 0 || th <= 0) return;
    // Source pixels become fractions of the texture: x = 32 in a texture 128 wide gives 0.25.
    float u0 = src.x / tw, v0 = src.y / th, u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
    // A flip swaps texture coordinates, not corners, so the quad keeps its place and its turn.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vec2 p[4] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
    if (angle != 0) {
        // Clockwise on screen, y pointing down.
        const float rad = angle * 3.14159265358979f / 180.0f, c = std::cos(rad), s = std::sin(rad);
        // At 90 degrees a corner 10 to the right of the centre ends up 10 below it.
        for (Vec2& q : p) {
            const float dx = q.x - centre.x, dy = q.y - centre.y;
            q = Vec2{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
        }
    }
    const uint8_t r = ToByte(tint.r), g = ToByte(tint.g), b = ToByte(tint.b), a = ToByte(tint.a);
    const Vertex v[4] = {{p[0].x, p[0].y, u0, v0, r, g, b, a},
                         {p[1].x, p[1].y, u1, v0, r, g, b, a},
                         {p[2].x, p[2].y, u1, v1, r, g, b, a},
                         {p[3].x, p[3].y, u0, v1, r, g, b, a}};
    // Two triangles that share the diagonal from top left to bottom right.
    batch_.insert(batch_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void WebGlRenderer::DrawSprite(const SpriteDraw& s) {
    // Counted before any early return, so the figure is the sprites asked for, not those that
    // reached the canvas.
    ++sprites_;
    SpritePlacement p;
    if (!PlaceSprite(s, size_, p)) return;
    unsigned gl = white_;
    float tw = 1, th = 1;
    RectF src{0, 0, 1, 1};
    // Texture 0 means a plain colour and keeps the white pixel; an id that is no longer alive
    // draws nothing.
    if (s.texture != 0) {
        const Slot* slot = SlotOf(s.texture);
        if (!slot) return;
        gl = slot->gl;
        tw = static_cast<float>(slot->w);
        th = static_cast<float>(slot->h);
        // A source without area stands for the whole texture.
        src = (s.source.w > 0 && s.source.h > 0) ? s.source : RectF{0, 0, tw, th};
    }
    // Clip and texture come before the quads, since both may flush: quads added earlier would be
    // drawn with the previous state.
    SetClip(s.useClip, s.clip);
    SetTexture(gl);
    const Vec2 centre{s.x, s.y};
    // The patches all turn about the sprite's own centre, so a rotated frame keeps its pieces
    // together.
    if (s.useNineSlice && s.texture != 0 && !s.nineSlice.Empty()) {
        NineSlicePatch patches[9];
        const int n = NineSlicePatches(s, src, p, patches);
        for (int i = 0; i < n; ++i) {
            const NineSlicePatch& q = patches[i];
            Quad(q.src, tw, th, p.left + q.dx, p.top + q.dy, q.w, q.h, p.angle, centre, p.flipX, p.flipY, s.tint);
        }
        return;
    }
    if (p.angle == 0 && s.texture == 0) {
        // Plain rectangles land on whole pixels, as the desktop fills them.
        const int l = RoundPx(p.left), t = RoundPx(p.top);
        // The size is the distance between the rounded edges, not the rounded size: left 10.4 and
        // width 5.2 fill pixels 10 to 16. Rectangles that share an edge therefore meet without a
        // gap or an overlap.
        Quad(src, tw, th, static_cast<float>(l), static_cast<float>(t), static_cast<float>(RoundPx(p.left + p.w) - l),
             static_cast<float>(RoundPx(p.top + p.h) - t), 0, centre, false, false, s.tint);
        return;
    }
    Quad(src, tw, th, p.left, p.top, p.w, p.h, p.angle, centre, p.flipX, p.flipY, s.tint);
}

void WebGlRenderer::DrawRect(const RectF& rect, Color color) {
    // Skips what is practically invisible, and a NaN alpha with it.
    if (!(color.a > 0.001f)) return;
    // Only switches clipping off; the rectangle passed is not looked at.
    SetClip(false, rect);
    SetTexture(white_);
    const int l = RoundPx(rect.x), t = RoundPx(rect.y);
    Quad(RectF{0, 0, 1, 1}, 1, 1, static_cast<float>(l), static_cast<float>(t),
         static_cast<float>(RoundPx(rect.x + rect.w) - l), static_cast<float>(RoundPx(rect.y + rect.h) - t), 0, {}, false,
         false, color);
}

void WebGlRenderer::DrawRect(const RectF& rect, Color color, const RectF& clip) {
    // An empty clip would hide everything, so nothing is queued.
    if (clip.w <= 0 || clip.h <= 0 || !(color.a > 0.001f)) return;
    SetClip(true, clip);
    SetTexture(white_);
    const int l = RoundPx(rect.x), t = RoundPx(rect.y);
    Quad(RectF{0, 0, 1, 1}, 1, 1, static_cast<float>(l), static_cast<float>(t),
         static_cast<float>(RoundPx(rect.x + rect.w) - l), static_cast<float>(RoundPx(rect.y + rect.h) - t), 0, {}, false,
         false, color);
}

// ---- text ----

WebGlRenderer::TextEntry* WebGlRenderer::Text(std::string_view text, int size, bool bold, int wrap) {
    std::string key;
    key.reserve(text.size() + 16);
    // Everything that changes the layout is in the key: bold "Hi" at size 24 wrapped at 300
    // becomes "24b300:Hi". The colon keeps the wrap width apart from a text that starts with
    // digits. Colour is left out, as the tint is applied when drawing.
    key.append(std::to_string(size)).append(bold ? "b" : "r").append(std::to_string(wrap)).append(":").append(text);
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        // Moves the entry to the front as the latest used. Splicing only relinks the node, so the
        // iterator in textIndex_ stays valid.
        text_.splice(text_.begin(), text_, it->second);
        return &*it->second;
    }
    TextEntry entry;
    entry.key = key;
    // A text that cannot be laid out is not cached, so the next call tries again.
    if (!fonts_->Layout(text, size, bold, wrap, entry.layout)) return nullptr;
    text_.push_front(std::move(entry));
    textIndex_[text_.front().key] = text_.begin();
    // Drops the entries unused for longest, from the back. The textures are released and the index
    // entry erased while the entry still exists, because both steps read from it.
    while (text_.size() > kTextCapacity) {
        ReleaseText(text_.back());
        textIndex_.erase(text_.back().key);
        text_.pop_back();
    }
    return &text_.front();
}

void WebGlRenderer::RenderLines(TextEntry& entry, int size, bool bold, std::string_view text) {
    // Lines are rendered at the first draw, so a text that is only measured costs no textures. The
    // flag is set before the work: a line that fails keeps a zero name, is skipped when drawing
    // and is not tried again.
    if (entry.rendered) return;
    entry.rendered = true;
    entry.lines.resize(entry.layout.lines.size());
    Image image;
    for (size_t i = 0; i < entry.layout.lines.size(); ++i) {
        const TextLine& line = entry.layout.lines[i];
        // The layout stores offsets into the text, so the text passed must be the one that was
        // laid out.
        if (!fonts_->RenderLineImage(text.substr(line.start, line.length), size, bold, image)) continue;
        entry.lines[i] = {Upload(image, 0), image.width, image.height};
        ++textTextures_;
    }
}

void WebGlRenderer::ReleaseText(TextEntry& entry) {
    for (Line& line : entry.lines) {
        if (!line.gl) continue;
        // The batch may still hold quads with this line's texture.
        Flush();
        if (boundTexture_ == line.gl) boundTexture_ = 0;
        glDeleteTextures(1, &line.gl);
        line.gl = 0;
        --textTextures_;
    }
}

Vec2 WebGlRenderer::MeasureText(std::string_view text, float size, bool bold, float maxWidth) {
    // Text is laid out at a whole-number size and the result scaled: a layout 100 wide at scale
    // 0.5 measures 50. Drawing with the same size, weight and width finds the same cache entry.
    TextScale ts = ResolveTextScale(size, maxWidth);
    if (ts.scale <= 0) return {0, 0};
    TextEntry* entry = Text(text, ts.renderSize, bold, ts.wrap);
    if (!entry) return {0, 0};
    return {entry->layout.width * ts.scale, entry->layout.height * ts.scale};
}

void WebGlRenderer::DrawText(const TextDraw& t) {
    ++texts_;
    if (t.text.empty() || !(t.color.a > 0.001f)) return;
    TextScale ts = ResolveTextScale(t.size, t.maxWidth);
    if (ts.scale <= 0) return;
    TextEntry* entry = Text(t.text, ts.renderSize, t.bold, ts.wrap);
    if (!entry || entry->layout.lines.empty()) return;
    // Done before the clip and texture are set, since each upload flushes the batch and binds its
    // own texture.
    RenderLines(*entry, ts.renderSize, t.bold, t.text);

    const float top = TextBlockTop(t, entry->layout, ts.scale);
    if (t.useClip && (t.clip.w <= 0 || t.clip.h <= 0)) return;
    SetClip(t.useClip, t.clip);

    // The distance between lines in canvas pixels: a skip of 30 at scale 0.5 with spacing 1.2
    // gives 18.
    const float step = entry->layout.lineSkip * ts.scale * t.lineSpacing;
    // Draws all lines once, shifted and in one colour. Shadow, outline and face reuse the same
    // textures and differ only in tint and offset.
    auto pass = [&](float dx, float dy, Color color) {
        if (!(color.a > 0.001f)) return;
        for (size_t i = 0; i < entry->lines.size(); ++i) {
            const Line& line = entry->lines[i];
            // A line without a texture is skipped but still takes its step, so the lines below
            // stay in place.
            if (!line.gl) continue;
            const float lx = TextLineLeft(t, static_cast<float>(entry->layout.lines[i].width), ts.scale);
            const float ly = top + step * static_cast<float>(i);
            SetTexture(line.gl);
            const float fw = static_cast<float>(line.w), fh = static_cast<float>(line.h);
            // Each line starts on a whole pixel to keep the letters sharp; its size is left
            // unrounded.
            Quad(RectF{0, 0, fw, fh}, fw, fh, std::round(lx + dx), std::round(ly + dy), fw * ts.scale, fh * ts.scale, 0,
                 {}, false, false, color);
        }
    };
    // Later quads cover earlier ones, so the shadow goes first, then the outline, then the face.
    // Shadow and outline fade with the text: alpha 0.5 on a shadow of 0.5 gives 0.25.
    if (t.shadow) {
        Color c = t.shadowColor;
        c.a *= t.color.a;
        pass(t.shadowOffset.x, t.shadowOffset.y, c);
    }
    if (t.outline && t.outlineWidth > 0) {
        Color c = t.outlineColor;
        c.a *= t.color.a;
        float offsets[8][2];
        TextOutlineOffsets(t.outlineWidth, offsets);
        // Eight shifted copies around the text make up the outline.
        for (const auto& off : offsets) pass(off[0], off[1], c);
    }
    pass(0, 0, t.color);
}

// ---- read-back ----

bool WebGlRenderer::ReadPixels(Image& out) {
    // Quads still waiting belong in the picture too.
    Flush();
    if (size_.x <= 0 || size_.y <= 0) return false;
    Image flipped(size_.x, size_.y);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, flipped.rgba.data());
    out = Image(size_.x, size_.y);
    const size_t row = static_cast<size_t>(size_.x) * 4;
    // GL returns the bottom row first, so the rows are turned over: with 600 rows, row 0 of the
    // result comes from row 599.
    for (int y = 0; y < size_.y; ++y) {
        std::copy_n(flipped.rgba.data() + row * (size_.y - 1 - y), row, out.rgba.data() + row * y);
    }
    // The canvas is opaque, so the picture is made opaque as well.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool WebGlRenderer::SaveScreenshot(const std::string& pngPath) {
    // Fails when the canvas has no size, before any file is written.
    if (!ReadPixels(readback_)) return false;
    if (!stbi_write_png(pngPath.c_str(), readback_.width, readback_.height, 4, readback_.rgba.data(), readback_.width * 4)) {
        TLOG_ERROR("Renderer: cannot write \"" << pngPath << "\"");
        return false;
    }
    TLOG_INFO("Renderer: screenshot saved to \"" << pngPath << "\"");
    return true;
}

RendererStats WebGlRenderer::Stats() const {
    RendererStats s;
    // Sprites and texts count from the last BeginFrame. The textures figure covers those with an
    // id; the white pixel is not in it, and text lines are counted separately.
    s.spritesDrawn = sprites_;
    s.textsDrawn = texts_;
    s.textures = liveTextures_;
    s.textEntries = text_.size();
    s.textTextures = textTextures_;
    s.textCapacity = kTextCapacity;
    return s;
}

}  // namespace tessera
