#pragma once
// Caches behind the renderers:
// - TextCache: laid-out texts and their rendered lines, keyed by (text, render size, bold, wrap
//   width) and bounded by an entry count with least-recently-used eviction. Lines are rendered in
//   white and tinted when drawn, so one entry serves every colour. A hit allocates nothing.
// - TexturePathCache: file path -> texture, remembering failures so a missing file is logged and
//   tried once.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/gfx_types.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tessera {

struct TextLineTexture {
    SDL_Texture* texture = nullptr;  // nullptr for an empty line
    int w = 0, h = 0;
};

struct TextEntry {
    std::string text;
    int size = 0;
    bool bold = false;
    int wrap = 0;
    TextLayout layout;
    bool rendered = false;  // lineTextures filled
    std::vector<TextLineTexture> lineTextures;
};

class TextCache {
public:
    explicit TextCache(size_t capacity = 512);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The entry for this text, laid out on a miss, now the most recently used. nullptr when the
    // font is missing. The pointer stays valid until the entry is evicted (a later Get or Clear).
    TextEntry* Get(FontLibrary& fonts, std::string_view text, int size, bool bold, int wrap);
    // Renders the entry's lines into textures of `renderer` if not done yet.
    void EnsureTextures(TextEntry& entry, FontLibrary& fonts, SDL_Renderer* renderer);

    void Clear();
    void SetCapacity(size_t capacity);
    size_t capacity() const { return capacity_; }
    size_t size() const { return entries_.size(); }
    size_t textureCount() const { return textureCount_; }

private:
    struct Key {
        std::string_view text;
        int size;
        bool bold;
        int wrap;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    void Release(TextEntry& entry);
    void EvictOverflow();

    size_t capacity_;
    size_t textureCount_ = 0;
    std::list<TextEntry> entries_;  // front: most recently used
    // Keys view the text held by their entry: list nodes never move.
    std::unordered_map<Key, std::list<TextEntry>::iterator, KeyHash> index_;
};

class TexturePathCache {
public:
    // True when the path was seen before; id is then its texture, or 0 for a file that failed.
    bool Find(const std::string& path, TextureId& id) const;
    void Remember(const std::string& path, TextureId id);
    void Forget(TextureId id);
    void Clear() { byPath_.clear(); }

private:
    std::unordered_map<std::string, TextureId> byPath_;
};

}  // namespace tessera
